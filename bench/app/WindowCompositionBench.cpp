// One whole composition of the program's window at scale 2, as the window
// composes a frame after a change of the layer model: the full demo bundle
// started on the whole body, every layer's picture kept from the frame
// before. Each round is timed beside a plain copy of the frame (the
// "ratio" counter is the composition over the copy; target: within 4x).
// Run from the build folder:
//   bench/app/window_composition_bench

#include "bench/support/LaunchedAtlas.h"

#include "platform/foundation/CPUTime.h"
#include "platform/host/FrameComposer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

namespace {

void BM_ComposeWholeWindowAtScaleTwo(benchmark::State& state)
{
    static LaunchedAtlas atlas("/tmp/velmora-bench-XXXXXX", HeadlessHost::Options { .tallScreen = false, .scale = 2 });
    atlas.host().advance(2);
    atlas.host().render();
    auto& root = *UIApplication::sharedApplication()->keyWindow()->layer();
    CGSize size = UIApplication::sharedApplication()->keyWindow()->bounds().size;
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(size.width * 2), int(size.height * 2));
    size_t bytes = size_t(cairo_image_surface_get_stride(frame)) * size_t(cairo_image_surface_get_height(frame));
    std::vector<unsigned char> copy(bytes);
    FrameComposer composer;
    composer.compose(root, frame, 2);
    double composing = 0, copying = 0;
    for (auto _ : state) {
        composer.invalidate();
        double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        composer.compose(root, frame, 2);
        double composed = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::memcpy(copy.data(), cairo_image_surface_get_data(frame), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        double copied = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        composing += composed - start;
        copying += copied - composed;
    }
    state.counters["compose_us"] = composing / double(state.iterations()) * 1e6;
    state.counters["copy_us"] = copying / double(state.iterations()) * 1e6;
    state.counters["ratio"] = composing / copying;
    state.counters["kept_pictures"] = double(composer.pictures().count());
    state.counters["kept_MB"] = double(composer.pictures().bytes()) / (1 << 20);
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_ComposeWholeWindowAtScaleTwo)->Unit(benchmark::kMicrosecond)->MinTime(2);

}
