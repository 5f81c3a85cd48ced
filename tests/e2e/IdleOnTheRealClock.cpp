#include "IdleOnTheRealClock.h"

#include "support/VirtualClockSteps.h"

#include "platform/host/DisplayFrame.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/RedrawGate.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

namespace {

// A tenth of one core: an idle program wakes now and then, a busy one holds a core.
constexpr double kIdleCPUSeconds = 0.1;

double cpuSeconds(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

std::string demangled(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : type.name();
}

// Hidden, or wholly transparent, itself or in a layer that holds it.
bool unseen(CALayer& layer)
{
    for (CALayer* shown = &layer; shown; shown = shown->superlayer())
        if (RedrawGate::hidesItsTree(*shown))
            return true;
    return false;
}

struct Animating {
    // Some animation runs where it is seen.
    bool inSight { false };
    // The views whose layers animate, to name the culprit of a failed check.
    std::string names;
};

// Walked here rather than asked of the window's redraw rule, which is what
// this check watches.
void collectAnimating(CALayer& layer, double time, Animating& found)
{
    if (!layer.animationKeys().empty() && layer.isAnimatingAt(time)) {
        auto& names = found.names;
        names += names.empty() ? "" : ", ";
        if (auto delegate = layer.delegate()) {
            auto& view = *delegate;
            names += demangled(typeid(view));
        } else {
            names += demangled(typeid(layer));
        }
        for (auto& key : layer.animationKeys())
            names += " [" + key + "]";
        if (unseen(layer))
            names += " (where nobody sees it)";
        else
            found.inSight = true;
    }
    for (auto& sublayer : layer.sublayers())
        collectAnimating(*sublayer, time, found);
}

bool samePixels(const CGImage& a, const CGImage& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    size_t row = a.width() * 4;
    for (size_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.data() + y * a.bytesPerRow(), b.data() + y * b.bytesPerRow(), row) != 0)
            return false;
    return true;
}

} // namespace

void expectIdleOnTheRealClock(HeadlessHost& host)
{
    // The last step's animations run out, and the work it handed to other
    // threads (frames of the part shown, thumbnails, requests) ends.
    stepVirtualClockUntil([] { return false; }, 1.0);
    auto shown = host.composeFrame();
    if (!shown)
        shown = host.render();

    // A second of real time with the virtual clock following it, a display
    // frame at a time, as the window host runs the program. A frame that
    // changed the picture, or shows a moving layer, is one the screen needs;
    // one that shows the same picture with nothing moving is composed for
    // nothing.
    unsigned needed = 0;
    unsigned wasted = 0;
    std::string wastedOn;
    double framesCPU = 0;
    double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double virtualStart = host.now();
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::seconds(1);
    for (auto frameEnd = start + kDisplayFrame;; frameEnd += kDisplayFrame) {
        std::this_thread::sleep_until(std::min(frameEnd, end));
        host.advance(virtualStart + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - host.now());
        double frameBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (auto frame = host.composeFrame()) {
            Animating animating;
            if (auto window = UIApplication::sharedApplication()->keyWindow())
                collectAnimating(*window->layer(), host.now(), animating);
            if (animating.inSight || !samePixels(*frame, *shown)) {
                ++needed;
            } else {
                ++wasted;
                wastedOn = animating.names.empty() ? "no animation runs: the layer model keeps changing" : "animating: " + animating.names;
            }
            shown = frame;
            framesCPU += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - frameBefore;
        }
        if (frameEnd >= end)
            break;
    }
    double otherCPU = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore - framesCPU;

    EXPECT_EQ(wasted, 0u) << "frames composed in a second of real time with nobody touching the screen that show the "
                             "picture before them unchanged (" << wastedOn << ")";
    EXPECT_LT(otherCPU, kIdleCPUSeconds) << "CPU seconds spent in a second of real time with nobody touching the screen, "
                                            "besides composing its frames (" << needed + wasted << ")";
}
