// The image preparation of the root part of the full demo bundle, and one
// task of the renderer's worker, each beside the bare decoding (and encoding)
// of the same pictures. Run from the build folder:
//   bench/app/app_bench --benchmark_counters_tabular=true

#include "bench/support/LaunchedAtlas.h"

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "engine/FramePictures.h"
#include "engine/MainInBetweenLoader.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// The application started once in the headless host on the full bundle, up to
// the end of its first preparation.
class StartedAtlas {
public:
    static StartedAtlas& shared()
    {
        static StartedAtlas atlas;
        return atlas;
    }

    std::shared_ptr<MainViewController_Pad> controller() const { return m_atlas.controller(); }

    // Runs the main loop until the preparation thread has posted the end.
    void prepareOnce()
    {
        int before = m_atlas.preparationsEnded();
        auto main = controller();
        main->loadingProcess()->clear();
        std::thread([main] { main->createImages(); }).detach();
        NSRunLoop::mainRunLoop().runUntil([&] { return m_atlas.preparationsEnded() > before && !main->isCreatingImages(); }, 120);
    }

private:
    StartedAtlas()
        : m_atlas("/tmp/velmora-bench-XXXXXX", HeadlessHost::Options {})
    {
        m_atlas.host().advance(1);
    }

    LaunchedAtlas m_atlas;
};

// The 36 pictures of the four quarter turns of the shown part, as the
// preparation loads them.
std::vector<std::string> quarterTurnPictures()
{
    auto part = MainManager::center()->currentPart();
    std::vector<std::string> paths;
    const std::pair<const char*, const char*> turns[] = { { "Anterior", "Lateral" }, { "Anterior", "Medial" }, { "Lateral", "Posterior" }, { "Medial", "Posterior" } };
    for (auto& [from, to] : turns) {
        for (int k = 1; k <= 9; ++k) {
            if (auto frame = FramePictures::framePath(part, from, to, k, true))
                paths.push_back(frame->path);
        }
    }
    return paths;
}

// Seconds that `work` takes, the best of three runs.
double bestOfThree(const std::function<void()>& work)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void decodeAll(const std::vector<std::string>& paths)
{
    for (auto& path : paths)
        benchmark::DoNotOptimize(UIImage::imageWithContentsOfFile(path));
}

void decodeAndEncodeAll(const std::vector<std::string>& paths)
{
    for (auto& path : paths)
        benchmark::DoNotOptimize(UIImagePNGRepresentation(UIImage::imageWithContentsOfFile(path)));
}

std::vector<std::string> taskFramePictures()
{
    auto part = MainManager::center()->currentPart();
    std::vector<std::string> paths;
    for (int k = 1; k <= 9; ++k) {
        if (auto frame = FramePictures::framePath(part, "Anterior", "Ant. Superior", k, false))
            paths.push_back(frame->path);
    }
    return paths;
}

void BM_ImagePreparation(benchmark::State& state)
{
    auto& atlas = StartedAtlas::shared();
    auto paths = quarterTurnPictures();
    double decode = bestOfThree([&] { decodeAll(paths); });
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        atlas.prepareOnce();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frames"] = static_cast<double>(MainInBetweenLoader::center()->ant2lat().size() * 4);
    // The preparation beside decoding the same pictures on one core.
    state.counters["x_decode"] = total / state.iterations() / decode;
}
BENCHMARK(BM_ImagePreparation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DecodeQuarterTurnPicturesOneCore(benchmark::State& state)
{
    StartedAtlas::shared();
    auto paths = quarterTurnPictures();
    for (auto _ : state)
        decodeAll(paths);
    state.counters["pictures"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_DecodeQuarterTurnPicturesOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WorkerTask(benchmark::State& state)
{
    StartedAtlas::shared();
    auto renderer = SystemAreaLoader::center();
    auto paths = taskFramePictures();
    double baseline = bestOfThree([&] { decodeAndEncodeAll(paths); });
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer->removeOldCacheOfImages();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        renderer->addTaskFromView("Anterior", "Ant. Superior", true);
        renderer->waitForWorker();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The task beside decoding and encoding its nine frames.
    state.counters["x_decode_encode"] = total / state.iterations() / baseline;
}
BENCHMARK(BM_WorkerTask)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DecodeAndEncodeTaskFrames(benchmark::State& state)
{
    StartedAtlas::shared();
    auto paths = taskFramePictures();
    for (auto _ : state)
        decodeAndEncodeAll(paths);
}
BENCHMARK(BM_DecodeAndEncodeTaskFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}
