// One step of the free spin on the full demo bundle: the next rotation frame
// into the picture plus the compositor's frame of the window at scale 2,
// beside the compositor's frame alone, against the 35 ms of one step.
// Run from the build folder:
//   bench/spin/spin_bench --benchmark_counters_tabular=true

#include "app/AppDelegate_Pad.h"
#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr double kStepSeconds = 0.035;

std::string fullBundle()
{
    for (auto candidate : { "bundles/full/main", "../../bundles/full/main" }) {
        if (std::filesystem::exists(std::string(candidate) + "/Velmora.xml"))
            return std::filesystem::absolute(candidate).string();
    }
    return "bundles/full/main";
}

// The application started once in a headless window at scale 2 on the full
// bundle, its quarter turns prepared, spinning freely.
class SpinningAtlas {
public:
    static SpinningAtlas& shared()
    {
        static SpinningAtlas atlas;
        return atlas;
    }
    HeadlessHost& host() { return *m_host; }
    std::shared_ptr<MainViewController_Pad> controller() const { return MainViewController_Pad::fromStore(); }

private:
    SpinningAtlas()
    {
        char folder[] = "/tmp/velmora-spin-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("VELMORA_HOME", folder, 1);
        setenv("LANGUAGE", "en", 1);
        NSRunLoop::mainRunLoop();
        NSUserDefaults::resetStandardUserDefaults();
        NSBundle::setMainBundlePath(fullBundle());
        m_host = std::make_unique<HeadlessHost>(HeadlessHost::Options { .tallScreen = false, .scale = 2 });
        m_observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
            [this](const NSNotification&) { ++m_ended; });
        m_delegate = alloc_init<AppDelegate_Pad>();
        UIApplication::sharedApplication()->setDelegate(m_delegate);
        UIApplication::sharedApplication()->finishLaunching();
        for (int i = 0; i < 2000 && m_ended.load() == 0; ++i) {
            m_host->advance(0.05);
            NSRunLoop::mainRunLoop().runUntil([&] { return m_ended.load() > 0; }, 0.02);
        }
        m_host->advance(3);
        // A free spin: the benchmark drives its steps itself, the clock stands.
        controller()->makeRotation(40);
    }

    std::unique_ptr<HeadlessHost> m_host;
    std::shared_ptr<AppDelegate_Pad> m_delegate;
    std::shared_ptr<NSObject> m_observer;
    std::atomic<int> m_ended { 0 };
};

void BM_CompositorFrameOnly(benchmark::State& state)
{
    auto& atlas = SpinningAtlas::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(atlas.host().render());
    state.counters["share_of_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kStepSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompositorFrameOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpinStep(benchmark::State& state)
{
    auto& atlas = SpinningAtlas::shared();
    auto main = atlas.controller();
    for (auto _ : state) {
        main->nextImage();
        benchmark::DoNotOptimize(atlas.host().render());
    }
    // Seconds per step over the 35 ms of one step: 0.2 is the target.
    state.counters["share_of_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kStepSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["step"] = globalIndex;
}
BENCHMARK(BM_SpinStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}
