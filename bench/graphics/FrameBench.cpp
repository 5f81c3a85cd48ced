// The frame renderer's hot path: a 600 x 788 frame composed from 1, 2 and 4
// layer pictures, each drawn inside a transparency layer at its own opacity
// into a premultiplied-last RGBA bitmap context, then taken as an image;
// against a plain copy of the same number of frames, timed in the same rounds.
// And the frame's PNG encoding against its decoding. The "ratio" counter is
// the measured time over its baseline's (targets: composing within 3x the
// copy, encoding within 2x the decoding).

#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr size_t frameWidth = 600;
constexpr size_t frameHeight = 788;
constexpr size_t frameBytes = frameWidth * frameHeight * 4;

// A layer picture like the content's: a shaded organ-like blob with soft
// edges on a transparent background, different for each layer.
CGImageRef layerPicture(int layer)
{
    std::vector<uint32_t> pixels(frameWidth * frameHeight);
    double cx = 300 + 20 * layer, cy = 394 - 15 * layer, rx = 220 - 10 * layer, ry = 300 - 20 * layer;
    for (size_t y = 0; y < frameHeight; ++y) {
        for (size_t x = 0; x < frameWidth; ++x) {
            double d = std::hypot((double(x) - cx) / rx, (double(y) - cy) / ry);
            double a = std::clamp((1.0 - d) * 12.0, 0.0, 1.0);
            uint32_t alpha = uint32_t(a * 255);
            uint32_t r = uint32_t((120 + 60 * layer + x % 64) * a) & 0xFF;
            uint32_t g = uint32_t((40 + y % 96) * a) & 0xFF;
            uint32_t b = uint32_t((90 + (x + y) % 80) * a) & 0xFF;
            pixels[y * frameWidth + x] = (alpha << 24) | (std::min(r, alpha) << 16) | (std::min(g, alpha) << 8) | std::min(b, alpha);
        }
    }
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), frameWidth, frameHeight, frameWidth * 4, true);
}

const std::vector<CGImageRef>& pictures()
{
    static const std::vector<CGImageRef> all = { layerPicture(0), layerPicture(1), layerPicture(2), layerPicture(3) };
    return all;
}

CGContextRef frameContext()
{
    return CGBitmapContextCreate(nullptr, frameWidth, frameHeight, 8, frameWidth * 4, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
}

// The layers, bottom first, each in a transparency layer at its opacity.
void drawLayers(const CGContextRef& c, int layers)
{
    static const CGFloat opacities[] = { 0.9, 0.7, 0.5, 0.35 };
    CGContextClearRect(c, CGRectMake(0, 0, frameWidth, frameHeight));
    for (int k = layers - 1; k >= 0; --k) {
        CGContextSaveGState(c);
        CGContextSetAlpha(c, opacities[k]);
        CGContextBeginTransparencyLayer(c, nullptr);
        CGContextDrawImage(c, CGRectMake(0, 0, frameWidth, frameHeight), pictures()[size_t(k)]);
        CGContextEndTransparencyLayer(c);
        CGContextRestoreGState(c);
    }
}

CGImageRef composeFrame(int layers)
{
    CGContextRef c = frameContext();
    drawLayers(c, layers);
    return CGBitmapContextCreateImage(c);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A plain copy of `frames` frames: the baseline each composition is held against.
struct FrameCopy {
    explicit FrameCopy(size_t frames) : source(frameBytes * frames, 1), target(frameBytes * frames) { }
    double run()
    {
        Clock::time_point start = Clock::now();
        std::memcpy(target.data(), source.data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        return secondsSince(start);
    }
    std::vector<uint8_t> source, target;
};

void report(benchmark::State& state, const char* baselineName, double measured, double baseline)
{
    state.counters[baselineName] = benchmark::Counter(baseline / double(state.iterations()) * 1e6);
    state.counters["ratio"] = benchmark::Counter(measured / baseline);
}

void BM_CopyFrames(benchmark::State& state)
{
    FrameCopy copy(size_t(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(copy.run());
}
BENCHMARK(BM_CopyFrames)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hot path: composing into the frame's bitmap, each round timed beside a
// copy of as many frames as there are layers.
void BM_ComposeFrame(benchmark::State& state)
{
    int layers = int(state.range(0));
    pictures();
    CGContextRef c = frameContext();
    FrameCopy copy { size_t(layers) };
    double composing = 0, copying = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        drawLayers(c, layers);
        benchmark::ClobberMemory();
        double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        composing += seconds;
        copying += copy.run();
    }
    report(state, "copy_us", composing, copying);
}
BENCHMARK(BM_ComposeFrame)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole step with a fresh bitmap and the frame taken as an image.
void BM_ComposeFrameFromScratch(benchmark::State& state)
{
    int layers = int(state.range(0));
    pictures();
    FrameCopy copy { size_t(layers) };
    double composing = 0, copying = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        CGImageRef frame = composeFrame(layers);
        benchmark::DoNotOptimize(frame.get());
        double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        composing += seconds;
        copying += copy.run();
    }
    report(state, "copy_us", composing, copying);
}
BENCHMARK(BM_ComposeFrameFromScratch)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Encoding the frame as PNG, each round timed beside decoding the result.
void BM_EncodeFramePNG(benchmark::State& state)
{
    CGImageRef frame = composeFrame(2);
    double encoding = 0, decoding = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<uint8_t> png = ImageCodec::encodePNG(*frame);
        double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        encoding += seconds;
        bytes = png.size();
        start = Clock::now();
        ImageCodec::Decoded decoded = ImageCodec::decodePNG(png.data(), png.size());
        benchmark::DoNotOptimize(decoded.image.get());
        decoding += secondsSince(start);
    }
    state.counters["png_bytes"] = double(bytes);
    report(state, "decode_us", encoding, decoding);
}
BENCHMARK(BM_EncodeFramePNG)->UseManualTime()->Unit(benchmark::kMicrosecond);

}
