#include "IdleOnTheRealClock.h"

#include "support/VirtualClockSteps.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/WorkerTurns.h"
#include "platform/host/DisplayFrame.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/RedrawGate.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// What the main run loop may run in a second left alone besides what the
// screen needs: a few pieces of work that show nothing (a connection's
// keep-alive, a look at the network). A timer or a step handed over that
// keeps running for nothing runs at its own pace, tens of times a second.
constexpr uint64_t kUnseenWorkPerSecond = 4;

// An animation in sight needs frames, not work on the main run loop: beside
// it the loop may run one piece for every few of its frames (a look at what
// a spinner waits for), never one a frame.
constexpr unsigned kAnimatedFramesPerPiece = 4;

// What the program's worker loops turn at rest, on the real clock whatever
// the virtual one does: the notes client looks at its queue (and whether a
// keep-alive is due) every 200 ms, each of the six network monitors (the
// notes client's three, the store's three) reads every 3 s; the media
// workers, the renderer and the downloads sleep until they are handed
// something. That makes seven a second, and at the edges of the second one
// more look at the queue and all six monitors at once. A loop that polls
// every few milliseconds turns hundreds of times a second.
constexpr double kWorkerTurnsPerRealSecond = 8;
constexpr uint64_t kWorkerTurnsBesides = 8;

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
    // The boxes, in window points, that what animates in sight may draw in.
    std::vector<CGRect> boxes;
};

// The box, in the layer's bounds coordinates, around what it and its
// sublayers show now, with the reach of their shadows.
CGRect shownBox(CALayer& layer)
{
    auto shown = layer.presentationLayer();
    CGRect box = shown->bounds();
    for (auto& sublayer : layer.sublayers())
        if (!RedrawGate::hidesItsTree(*sublayer))
            box = CGRectUnion(box, CGRectApplyAffineTransform(shownBox(*sublayer), sublayer->presentationLayer()->transformToSuperlayer()));
    if (shown->shadowOpacity() > 0) {
        double reach = 3 * shown->shadowRadius() + std::hypot(shown->shadowOffset().width, shown->shadowOffset().height) + 1;
        box = CGRectInset(box, -reach, -reach);
    }
    return box;
}

// The same in window points.
CGRect boxInWindow(CALayer& layer)
{
    CGRect box = shownBox(layer);
    for (CALayer* shown = &layer; shown->superlayer(); shown = shown->superlayer())
        box = CGRectApplyAffineTransform(box, shown->presentationLayer()->transformToSuperlayer());
    return box;
}

// Walked here rather than asked of the window's redraw rule, which is what
// this check watches.
void collectAnimating(CALayer& layer, double time, Animating& found, bool withinAnimated = false)
{
    bool animating = !layer.animationKeys().empty() && layer.isAnimatingAt(time);
    if (animating) {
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
        if (unseen(layer)) {
            names += " (where nobody sees it)";
        } else {
            found.inSight = true;
            // What an animated layer holds is counted with it.
            if (!withinAnimated)
                found.boxes.push_back(boxInWindow(layer));
        }
    }
    for (auto& sublayer : layer.sublayers())
        collectAnimating(*sublayer, time, found, withinAnimated || animating);
}

// The pixels of a frame that the animations in sight account for: each box
// where it is now and where it was at the frame before, a few pixels more
// around it for softened edges, and as much again for boxes that meet and
// are composed as one.
long accountedPixels(const std::vector<CGRect>& boxes, CGRect window, double scale)
{
    constexpr double margin = 4;
    double pixels = 0;
    for (CGRect box : boxes) {
        box = CGRectIntersection(box, window);
        if (CGRectIsNull(box) || CGRectIsEmpty(box))
            continue;
        pixels += (box.size.width * scale + 2 * margin) * (box.size.height * scale + 2 * margin);
    }
    return std::lround(std::min(2 * 2 * pixels, window.size.width * scale * window.size.height * scale));
}

// The pixels of the frame shown before, kept in memory of the check's own:
// holding the frame itself would make the host compose the next one on a
// copy, a cost of the check, not of the program.
class ShownPixels {
public:
    void keep(const CGImage& frame)
    {
        width_ = frame.width();
        pixels_.resize(frame.width() * 4 * frame.height());
        for (size_t y = 0; y < frame.height(); ++y)
            std::memcpy(pixels_.data() + y * width_ * 4, frame.data() + y * frame.bytesPerRow(), width_ * 4);
    }
    bool same(const CGImage& frame) const
    {
        if (frame.width() != width_ || frame.width() * 4 * frame.height() != pixels_.size())
            return false;
        for (size_t y = 0; y < frame.height(); ++y)
            if (std::memcmp(pixels_.data() + y * width_ * 4, frame.data() + y * frame.bytesPerRow(), width_ * 4) != 0)
                return false;
        return true;
    }

private:
    size_t width_ { 0 };
    std::vector<uint8_t> pixels_;
};

} // namespace

void expectIdleOnTheRealClock(HeadlessHost& host)
{
    // The last step's animations run out, and the work it handed to other
    // threads (frames of the part shown, thumbnails, requests) ends.
    stepVirtualClockUntil([] { return false; }, 1.0);
    ShownPixels shown;
    {
        auto first = host.composeFrame();
        shown.keep(first ? *first : *host.render());
    }
    CGRect window = host.window().bounds();
    long windowPixels = std::lround(window.size.width * host.scale() * window.size.height * host.scale());
    auto& loop = NSRunLoop::mainRunLoop();

    // A second of real time, a display frame at a time, as the window host
    // runs the program: other threads act as they would in the window, while
    // the virtual clock moves a display frame each, so that the timers fire
    // as often however late the machine wakes the check. A frame that
    // changed the picture, or shows a moving layer, is one the screen needs;
    // one that shows the same picture with nothing moving is composed for
    // nothing. While the layer model stays as it is, a frame composes only
    // what the animations in sight account for. The main run loop fires a
    // timer, and runs another piece of work (a step handed over by another
    // thread, an animation's end), for each display frame that shows a change
    // to the layer model at the most, one for every few frames only an
    // animation needs, and a few besides. The worker loops turn for what
    // those frames show (a movie's pictures and sound) and for what they
    // watch at rest, on the real clock.
    unsigned needed = 0;
    unsigned changed = 0;
    unsigned animatedOnly = 0;
    unsigned wasted = 0;
    std::string wastedOn;
    std::string overdrawn;
    uint64_t modelChanges = CALayer::modelChanges();
    NSRunLoop::WorkRun before = loop.workRun();
    uint64_t turnsBefore = WorkerTurns::total();
    constexpr int displayFrames = 60;
    auto start = std::chrono::steady_clock::now();
    for (int displayFrame = 1; displayFrame <= displayFrames; ++displayFrame) {
        std::this_thread::sleep_until(start + displayFrame * kDisplayFrame);
        host.advance(std::chrono::duration<double>(kDisplayFrame).count());
        if (auto frame = host.composeFrame()) {
            bool modelChanged = CALayer::modelChanges() != modelChanges;
            modelChanges = CALayer::modelChanges();
            Animating animating;
            if (auto key = UIApplication::sharedApplication()->keyWindow())
                collectAnimating(*key->layer(), host.now(), animating);
            // A change shown where nobody sees it is the waste below, not
            // the work that made it.
            changed += modelChanged ? 1 : 0;
            if (animating.inSight || !shown.same(*frame)) {
                ++needed;
                animatedOnly += modelChanged ? 0 : 1;
            } else {
                ++wasted;
                wastedOn = animating.names.empty() ? "no animation runs: the layer model keeps changing" : "animating: " + animating.names;
            }
            long accounted = modelChanged ? windowPixels : accountedPixels(animating.boxes, window, host.scale());
            if (host.pixelsOfLastFrame() > accounted)
                overdrawn = std::to_string(host.pixelsOfLastFrame()) + " pixels composed in a frame where the animations in sight ("
                    + (animating.names.empty() ? "none" : animating.names) + ") account for " + std::to_string(accounted) + " of the "
                    + std::to_string(windowPixels);
            shown.keep(*frame);
        }
    }
    // The worker loops wait on the real clock, which a busy machine stretches
    // past the second of virtual time; their turns are allowed for as long.
    double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t turns = WorkerTurns::total() - turnsBefore;
    NSRunLoop::WorkRun after = loop.workRun();
    uint64_t timers = after.timersFired - before.timersFired;
    uint64_t otherPieces = after.pieces - before.pieces - timers;
    uint64_t askedFor = changed + animatedOnly / kAnimatedFramesPerPiece + kUnseenWorkPerSecond;
    auto turnsAllowed = changed + kWorkerTurnsBesides + static_cast<uint64_t>(std::ceil(kWorkerTurnsPerRealSecond * realSeconds));
    std::string frames = std::to_string(needed) + " of " + std::to_string(displayFrames) + " display frames needed a frame and "
        + std::to_string(changed) + " showed a change to the layer model";

    EXPECT_EQ(wasted, 0u) << "frames composed in a second of real time with nobody touching the screen that show the "
                             "picture before them unchanged (" << wastedOn << ")";
    EXPECT_EQ(overdrawn, "") << "a frame composed more than what moves on the screen";
    EXPECT_LE(timers, askedFor) << "timers fired in a second of real time with nobody touching the screen, where " << frames;
    EXPECT_LE(otherPieces, askedFor) << "pieces of work other than timers the main run loop ran in a second of real time with "
                                     << "nobody touching the screen, where " << frames;
    EXPECT_LE(turns, turnsAllowed) << "turns of the worker loops in " << realSeconds << " s of real time with nobody touching the "
                                   << "screen, where " << frames;
}
