// The image preparation of the root part of the full demo bundle, and one
// task of the renderer's worker, each beside the bare decoding (and encoding)
// of the same pictures. Run from the build folder:
//   bench/app/app_bench --benchmark_counters_tabular=true

#include "app/AppDelegate_Pad.h"
#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "content/FramePictures.h"
#include "content/MainInBetweenLoader.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/SystemAreaLoader.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

std::string fullBundle()
{
    // The benchmark runs from the build folder or from bench/app inside it.
    for (auto candidate : { "bundles/full/main", "../../bundles/full/main" }) {
        if (std::filesystem::exists(std::string(candidate) + "/Velmora.xml"))
            return std::filesystem::absolute(candidate).string();
    }
    return "bundles/full/main";
}

// The application started once in the headless host on the full bundle, up to
// the end of its first preparation.
class StartedAtlas {
public:
    static StartedAtlas& shared()
    {
        static StartedAtlas atlas;
        return atlas;
    }

    std::shared_ptr<MainViewController_Pad> controller() const { return MainViewController_Pad::fromStore(); }

    // Runs the main loop until the preparation thread has posted the end.
    void prepareOnce()
    {
        int before = m_ended.load();
        auto main = controller();
        main->loadingProcess()->clear();
        std::thread([main] { main->createImages(); }).detach();
        NSRunLoop::mainRunLoop().runUntil([&] { return m_ended.load() > before && !main->isCreatingImages(); }, 120);
    }

private:
    StartedAtlas()
    {
        // A fresh app home, so that the cache starts empty.
        char folder[] = "/tmp/velmora-bench-XXXXXX";
        if (mkdtemp(folder))
            setenv("VELMORA_HOME", folder, 1);
        setenv("LANGUAGE", "en", 1);
        NSRunLoop::mainRunLoop();
        NSUserDefaults::resetStandardUserDefaults();
        NSBundle::setMainBundlePath(fullBundle());
        m_host = std::make_unique<HeadlessHost>();
        m_observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
            [this](const NSNotification&) { ++m_ended; });
        m_delegate = alloc_init<AppDelegate_Pad>();
        UIApplication::sharedApplication()->setDelegate(m_delegate);
        UIApplication::sharedApplication()->finishLaunching();
        for (int i = 0; i < 2000 && m_ended.load() == 0; ++i) {
            m_host->advance(0.05);
            NSRunLoop::mainRunLoop().runUntil([&] { return m_ended.load() > 0; }, 0.02);
        }
        m_host->advance(1);
    }

    std::unique_ptr<HeadlessHost> m_host;
    std::shared_ptr<AppDelegate_Pad> m_delegate;
    std::shared_ptr<NSObject> m_observer;
    std::atomic<int> m_ended { 0 };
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
