// One step of the free spin on the full demo bundle: the next rotation frame
// into the picture plus the compositor's frame of the window at scale 2,
// beside the compositor's frame alone, against the 35 ms of one step.
// Run from the build folder:
//   bench/spin/spin_bench --benchmark_counters_tabular=true

#include "bench/support/LaunchedAtlas.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kStepSeconds = 0.035;

// The application started once in a headless window at scale 2 on the full
// bundle, its quarter turns prepared, spinning freely.
class SpinningAtlas {
public:
    static SpinningAtlas& shared()
    {
        static SpinningAtlas atlas;
        return atlas;
    }
    HeadlessHost& host() { return m_atlas.host(); }
    std::shared_ptr<MainViewController_Pad> controller() const { return m_atlas.controller(); }

private:
    SpinningAtlas()
        : m_atlas("/tmp/velmora-spin-bench-XXXXXX", HeadlessHost::Options { .tallScreen = false, .scale = 2 })
    {
        m_atlas.host().advance(3);
        // A free spin: the benchmark drives its steps itself, the clock stands.
        controller()->makeRotation(40);
    }

    LaunchedAtlas m_atlas;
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
