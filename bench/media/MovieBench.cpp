// The demo's longest clip played in real time through the player into the
// compositor at scale 2, against a bare FFmpeg decode and scale of the same
// frames to the same pixels on screen. Reports CPU time per frame for both,
// their ratio, and the frames the player showed late.
#include "support/media/BareDecode.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr double kScale = 2;
// Where the main screen shows a movie: the 480 x 630 picture fitted into the organ view.
constexpr CGFloat kPictureWidth = 320;
constexpr CGFloat kPictureHeight = 420;

std::string longestClip()
{
    for (const char* candidate : { "bundles/full/main/movies/mv10.mp4", "../../bundles/full/main/movies/mv10.mp4" })
        if (std::filesystem::exists(candidate))
            return std::filesystem::absolute(candidate).string();
    return "bundles/full/main/movies/mv10.mp4";
}

double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now {};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Decodes every frame and scales it to the pixels it covers on screen; answers the frame count.
int bareDecodeAndScale(const std::string& path)
{
    int width = static_cast<int>(kPictureWidth * kScale);
    int height = static_cast<int>(kPictureHeight * kScale);
    return std::max(0, forEachBareFrame(path, width, height, [](double, const uint8_t* pixels, int, int) { benchmark::DoNotOptimize(pixels); }));
}

void BM_MoviePlaybackIntoCompositor(benchmark::State& state)
{
    std::string path = longestClip();
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.useRealClock();
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(320 * kScale), int(480 * kScale));
    double bareCpu = 0, playerCpu = 0, composeCpu = 0, mainCpu = 0;
    int bareFrames = 0, playerFrames = 0;
    uint64_t late = 0, shown = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        bareFrames += bareDecodeAndScale(path);
        bareCpu += cpuSeconds() - start;

        auto root = alloc_init<CALayer>();
        root->setFrame(CGRectMake(0, 0, 320, 480));
        auto item = AVPlayerItem::playerItemWithURL(NSURL::fileURLWithPath(path));
        auto player = AVPlayer::playerWithPlayerItem(item);
        auto picture = AVPlayerLayer::playerLayerWithPlayer(player);
        picture->setFrame(CGRectMake(0, 30, kPictureWidth, kPictureHeight));
        picture->setContentsScale(kScale); // the window's screen
        root->addSublayer(picture);
        bool ended = false;
        auto token = item->addObserver("status", [] { });
        loop.runUntil([&] { return item->status() != AVPlayerItemStatusUnknown; });
        item->removeObserver(token);
        player->play();
        double length = CMTimeGetSeconds(item->duration());
        double finish = loop.now() + length;
        CGImageRef drawn;
        start = cpuSeconds();
        double mainStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        while (loop.now() < finish && !ended) {
            // As the window does: sleep until the run loop has work, draw when the picture changed.
            loop.runUntil([&] { return picture->contents() != drawn || loop.now() >= finish; }, finish - loop.now());
            if (picture->contents() != drawn) {
                drawn = picture->contents();
                double composing = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                CACompositor::renderTreeIntoSurface(*root, screen, kScale);
                composeCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - composing;
                ++playerFrames;
            }
        }
        playerCpu += cpuSeconds() - start;
        mainCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart;
        late += player->lateFrames();
        shown += player->shownFrames();
    }
    cairo_surface_destroy(screen);
    double bare = bareCpu / std::max(1, bareFrames);
    double played = playerCpu / std::max(1, playerFrames);
    state.counters["bare_ms_per_frame"] = bare * 1e3;
    state.counters["player_ms_per_frame"] = played * 1e3;
    state.counters["main_thread_ms_per_frame"] = mainCpu * 1e3 / std::max(1, playerFrames);
    state.counters["compose_ms_per_frame"] = composeCpu * 1e3 / std::max(1, playerFrames);
    state.counters["ratio"] = bare > 0 ? played / bare : 0;
    state.counters["frames"] = playerFrames;
    state.counters["late_frames"] = static_cast<double>(late);
    state.counters["ticks"] = static_cast<double>(shown);
}

}

BENCHMARK(BM_MoviePlaybackIntoCompositor)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
