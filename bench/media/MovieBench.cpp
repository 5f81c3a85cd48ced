// The demo's longest clip played in real time through the player into the
// compositor at scale 2, against a bare FFmpeg decode and scale of the same
// frames to the same pixels on screen. Reports CPU time per frame for both,
// their ratio, and the frames the player showed late.
//
// The bare decode that the ratio divides by is paced like playback: each
// frame is decoded when its time comes, the thread sleeping in between. A
// decode run flat out keeps the codec's tables and the one output buffer in
// the caches and costs about a third less per frame than the same frames
// decoded one every frame interval, which no player can avoid; that flat-out
// figure is still reported (bare_batch_ms_per_frame). Both sides divide by
// the clip's frame count.
#include "bench/support/DemoBundle.h"
#include "support/media/BareDecode.h"

#include "platform/foundation/CPUTime.h"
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
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace {

constexpr double kScale = 2;
// Where the main screen shows a movie: the 480 x 630 picture fitted into the organ view.
constexpr CGFloat kPictureWidth = 320;
constexpr CGFloat kPictureHeight = 420;

// Decodes every frame and scales it to the pixels it covers on screen (BGRA,
// as the player's pictures); with `paced`, each frame no earlier than its
// time in the movie. Answers the frame count.
int bareDecodeAndScale(const std::string& path, bool paced)
{
    int width = static_cast<int>(kPictureWidth * kScale);
    int height = static_cast<int>(kPictureHeight * kScale);
    auto start = std::chrono::steady_clock::now();
    return std::max(0, forEachBareFrame(path, width, height, [&](double time, const uint8_t* pixels, int, int) {
        benchmark::DoNotOptimize(pixels);
        if (paced)
            std::this_thread::sleep_until(start + std::chrono::duration<double>(time));
    }));
}

void BM_MoviePlaybackIntoCompositor(benchmark::State& state)
{
    std::string path = fullDemoFile("movies/mv10.mp4");
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.useRealClock();
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(320 * kScale), int(480 * kScale));
    double batchCpu = 0, bareCpu = 0, playerCpu = 0, composeCpu = 0, mainCpu = 0;
    int batchFrames = 0, bareFrames = 0, playerFrames = 0;
    uint64_t late = 0, shown = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        batchFrames += bareDecodeAndScale(path, false);
        batchCpu += cpuSeconds() - start;
        start = cpuSeconds();
        bareFrames += bareDecodeAndScale(path, true);
        bareCpu += cpuSeconds() - start;

        auto root = alloc_init<CALayer>();
        root->setFrame(CGRectMake(0, 0, 320, 480));
        auto item = AVPlayerItem::playerItemWithURL(NSURL::fileURLWithPath(path));
        auto player = AVPlayer::playerWithPlayerItem(item);
        auto picture = AVPlayerLayer::playerLayerWithPlayer(player);
        picture->setFrame(CGRectMake(0, 30, kPictureWidth, kPictureHeight));
        picture->setContentsScale(kScale); // the window's screen
        root->addSublayer(picture);
        auto token = item->addObserver("status", [] { });
        loop.runUntil([&] { return item->status() != AVPlayerItemStatusUnknown; });
        item->removeObserver(token);
        player->play();
        double length = CMTimeGetSeconds(item->duration());
        // Until the player's time reaches the end: it may wait for its first
        // picture. The limit only guards against a player that never ends.
        auto ended = [&] { return CMTimeGetSeconds(player->currentTime()) >= length - 1e-6; };
        double finish = loop.now() + length + 2;
        CGImageRef drawn;
        start = cpuSeconds();
        double mainStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        while (loop.now() < finish && !ended()) {
            // As the window does: sleep until the run loop has work, draw when the picture changed.
            loop.runUntil([&] { return picture->contents() != drawn || ended() || loop.now() >= finish; }, finish - loop.now());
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
    // The player decodes every frame of the clip, shown or dropped.
    double played = playerCpu / std::max(1, bareFrames);
    state.counters["bare_batch_ms_per_frame"] = batchCpu * 1e3 / std::max(1, batchFrames);
    state.counters["bare_ms_per_frame"] = bare * 1e3;
    state.counters["player_ms_per_frame"] = played * 1e3;
    state.counters["main_thread_ms_per_frame"] = mainCpu * 1e3 / std::max(1, bareFrames);
    state.counters["compose_ms_per_frame"] = composeCpu * 1e3 / std::max(1, playerFrames);
    state.counters["ratio"] = bare > 0 ? played / bare : 0;
    state.counters["frames"] = playerFrames;
    state.counters["late_frames"] = static_cast<double>(late);
    state.counters["ticks"] = static_cast<double>(shown);
}

}

BENCHMARK(BM_MoviePlaybackIntoCompositor)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
