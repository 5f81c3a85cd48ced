// Making a view thumbnail (decode the view's picture, scale it into the
// 80 x 105 thumbnail, encode the PNG) against a bare decode of the same
// picture, in the same iterations: the ratio is what the thumbnail costs
// beyond reading the picture at all.

#include "bench/support/DemoBundle.h"
#include "panels/ThumbnailCache.h"
#include "platform/graphics/UIImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// A full-size view picture of the demo bundle.
const std::string& picturePath()
{
    static const std::string path = fullDemoFile("parts/Body/Anterior.png");
    return path;
}

void BM_ViewThumbnail(benchmark::State& state)
{
    double thumbnailTotal = 0, decodeTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto png = thumbnailPNG(UIImage::imageWithContentsOfFile(picturePath()));
        auto middle = std::chrono::steady_clock::now();
        auto decoded = UIImage::imageWithContentsOfFile(picturePath());
        auto end = std::chrono::steady_clock::now();
        if (png.empty() || !decoded) {
            state.SkipWithError("the demo bundle's picture cannot be read");
            return;
        }
        benchmark::DoNotOptimize(png.data());
        benchmark::DoNotOptimize(decoded.get());
        double thumbnail = std::chrono::duration<double>(middle - start).count();
        thumbnailTotal += thumbnail;
        decodeTotal += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(thumbnail);
    }
    state.counters["decode_us"] = benchmark::Counter(decodeTotal * 1e6 / state.iterations());
    state.counters["ratio"] = decodeTotal > 0 ? thumbnailTotal / decodeTotal : 0;
}
BENCHMARK(BM_ViewThumbnail)->UseManualTime()->Unit(benchmark::kMicrosecond);

}
