// The rotation-frame renderer and the quarter-turn sequences on the reduced
// demo bundle: queue order, stops, cache files, purge, and frame order.

#include "Gate.h"

#include "support/Eventually.h"
#include "support/TemporaryAppHome.h"
#include "support/TestPaths.h"
#include "support/VirtualClockTest.h"

#include "engine/FramePictures.h"
#include "content/Logic.h"
#include "engine/MainInBetweenLoader.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TaskObject.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// Gives each test freshly loaded content of the reduced bundle, reset defaults and its own home
// folder. The renderer itself is a shared instance that lives on between tests, so TearDown has to
// bring its worker, queue, pause and stop request back to rest.
class RendererTest : public VirtualClockTest {
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en", 1);
        VirtualClockTest::SetUp();
        NSUserDefaults::resetStandardUserDefaults();
        bundle = buildDirectory() + "/bundles/reduced/main";
        // The bundle path has to be set and the old managers dropped before the content is loaded,
        // because the center() calls that follow work on new ones.
        NSBundle::setMainBundlePath(bundle);
        Store::resetInstance();
        MainManager::resetCenter();
        Logic::resetCenter();
        // A fatal failure here ends SetUp, and the test body is then not run on half-loaded
        // content.
        auto error = MainManager::center()->loadXMLFileAtPath(bundle + "/Velmora.xml");
        ASSERT_FALSE(error) << error->description();
        MainManager::center()->getParts();
        // The root part's opacity: fully drawn.
        NSUserDefaults::standardUserDefaults().setFloat(1.0f, "Body");
        std::filesystem::create_directories(FramePictures::cachesDirectory());
    }

    void TearDown() override
    {
        auto renderer = SystemAreaLoader::center();
        // The hook refers to locals of the finished test, so it goes first. A worker held in the
        // pause has to be let go before it can be waited for, and the stop request is withdrawn
        // last: left standing, it would make the worker drop the next test's tasks.
        renderer->onFrameWritten = nullptr;
        renderer->setPause(false);
        renderer->removeAllTasks();
        renderer->waitForWorker();
        renderer->exitCreater(false);
        Store::resetInstance();
        MainManager::resetCenter();
        Logic::resetCenter();
        NSUserDefaults::resetStandardUserDefaults();
        VirtualClockTest::TearDown();
    }

    // The path is that of the current part, so the answer for one pair changes with setInPart:
    // frames cached for Body do not count while Chest is shown.
    static bool cached(const std::string& from, const std::string& to, int n)
    {
        return NSFileManager::defaultManager().fileExistsAtPath(SystemAreaLoader::cachedFramePath(from, to, n));
    }

    static std::vector<int> cachedFrames(const std::string& from, const std::string& to)
    {
        std::vector<int> frames;
        for (int n = 1; n <= 9; ++n) {
            if (cached(from, to, n))
                frames.push_back(n);
        }
        return frames;
    }

    // How far a rendered frame is from a bundle picture, which may be smaller
    // (the reduced bundle): the mean channel difference on a sampled grid.
    static double distance(const UIImageRef& frame, const UIImageRef& picture)
    {
        auto& a = frame->CGImage();
        auto& b = picture->CGImage();
        double sum = 0;
        int count = 0;
        for (size_t y = 2; y < a->height(); y += 16) {
            for (size_t x = 2; x < a->width(); x += 16) {
                auto p = a->pixelAt(x, y);
                // Scales the position to the picture's size; as x is below the frame's width, the
                // whole-number division stays below the picture's. For a frame 640 wide and a
                // picture 320 wide, x = 18 reads column 9.
                auto q = b->pixelAt(x * b->width() / a->width(), y * b->height() / a->height());
                sum += std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) + std::abs(p.alpha - q.alpha);
                ++count;
            }
        }
        return sum / count;
    }

    // Which of the pictures the frame shows.
    std::string closest(const UIImageRef& frame, const std::vector<std::string>& pictures) const
    {
        // The smallest distance wins and a tie goes to the name listed first. Each name must load,
        // since distance reads both images without a check. Even a frame that matches nothing gets
        // some answer, so the list has to include the likely wrong pictures.
        std::string best;
        double bestDistance = 1e9;
        for (auto& name : pictures) {
            double d = distance(frame, bundlePicture(name));
            if (d < bestDistance) {
                bestDistance = d;
                best = name;
            }
        }
        return best;
    }

    UIImageRef bundlePicture(const std::string& relative) const
    {
        return UIImage::imageWithContentsOfFile(bundle + "/" + relative);
    }

    TemporaryAppHome home;
    std::string bundle;
};

}

TEST_F(RendererTest, AskingForAQueuedPairMovesItToTheFrontAndRendersItOnce)
{
    auto renderer = SystemAreaLoader::center();
    Gate gate;
    std::mutex mutex;
    std::vector<std::string> frames;
    // Runs on the worker after each frame: it notes the task's target view and holds the worker at
    // the first frame, which keeps the queue still while the test looks at it.
    renderer->onFrameWritten = [&](const TaskObject& task, int) {
        {
            std::lock_guard lock(mutex);
            frames.push_back(task.toView());
        }
        if (frames.size() == 1)
            gate.wait();
    };

    renderer->addTaskFromView("Anterior", "Ant. Superior", true);
    // The first task has to be in work before the others are queued; only then does the queue hold
    // just the two that follow.
    gate.waitUntilReached();
    renderer->addTaskFromView("Anterior", "Ant. Inferior", true);
    renderer->addTaskFromView("Lateral", "Lat. Superior", true);
    // Nothing is cached yet, so the answer is false, but asking has an effect: the pair already
    // queued moves ahead of Ant. Inferior instead of being queued a second time.
    EXPECT_FALSE(renderer->checkOnInBetweenImagesFromView("Lateral", "Lat. Superior", true));

    auto queue = renderer->tasksArray();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]->toView(), "Lat. Superior");
    EXPECT_EQ(queue[1]->toView(), "Ant. Inferior");

    gate.open();
    renderer->waitForWorker();

    std::vector<std::string> expected;
    for (auto view : { "Ant. Superior", "Lat. Superior", "Ant. Inferior" })
        expected.insert(expected.end(), 9, view);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(cachedFrames("Lateral", "Lat. Superior").size(), 9u);
    EXPECT_TRUE(renderer->checkOnInBetweenImagesFromView("Lateral", "Lat. Superior", true));
    EXPECT_TRUE(renderer->tasksArray().empty());
}

TEST_F(RendererTest, AStopDuringFrameFiveKeepsTheFirstFourFramesAndMakesNoCallback)
{
    struct Case {
        const char* name;
        const char* part;
        const char* from;
        const char* to;
        std::vector<int> kept;
        bool answersCached;
    };
    // Forward folders store frame k as n = 10 - k, reverse folders as
    // n = k + 1; either way a stopped turn does not count as cached.
    const Case cases[] = {
        { "forward", "Body", "Anterior", "Ant. Superior", { 6, 7, 8, 9 }, false },
        { "reverse", "Chest", "Anterior", "Ant. Superior", { 2, 3, 4, 5 }, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainManager::center()->setInPart(c.part);
        // The opacity is stored under the part's name; SetUp stores it for Body only, and without
        // it the layer would be drawn transparent.
        NSUserDefaults::standardUserDefaults().setFloat(1.0f, c.part);
        auto renderer = SystemAreaLoader::center();
        int written = 0;
        renderer->onFrameWritten = [&](const TaskObject&, int) {
            // The stop is asked from inside the hook of the fourth frame, so frames k = 1 to 4 are
            // on disk and the fifth is not stored. Forward they are n = 10 - 1 to 10 - 4, that is
            // 9 down to 6; in reverse they are n = 1 + 1 to 4 + 1, that is 2 to 5.
            if (++written == 4)
                renderer->exitCreater(true);
        };
        int callbacks = 0;
        auto target = std::make_shared<NSObject>();
        renderer->addTaskFromView(c.from, c.to, true);
        renderer->addTaskFromView("Lateral", "Lat. Superior", true);
        // The callback belongs to the second task, which the stop removes before it is rendered.
        ASSERT_TRUE(renderer->setCallbackOnLastTask(target, [&] { ++callbacks; }));
        renderer->waitForWorker();
        // Callbacks are delivered by the main loop, so it has to run before a count of 0 proves
        // anything.
        loop().runUntilIdle();

        EXPECT_EQ(cachedFrames(c.from, c.to), c.kept);
        EXPECT_TRUE(cachedFrames("Lateral", "Lat. Superior").empty());
        EXPECT_TRUE(renderer->tasksArray().empty());
        EXPECT_EQ(callbacks, 0);
        EXPECT_FALSE(renderer->checkFromView(c.from, c.to));

        // While the stop request stands, a new ask is dropped by the worker.
        EXPECT_EQ(renderer->checkOnInBetweenImagesFromView(c.from, c.to, true), c.answersCached);
        renderer->waitForWorker();
        EXPECT_EQ(cachedFrames(c.from, c.to), c.kept);

        renderer->onFrameWritten = nullptr;
        // Deletes the kept frames and withdraws the stop request, so the next case starts from an
        // empty cache with a renderer that accepts work.
        renderer->removeOldCacheOfImages();
        EXPECT_FALSE(renderer->isExit());
    }
}

TEST_F(RendererTest, AFinishedTaskMakesItsCallbackOnTheMainThread)
{
    auto renderer = SystemAreaLoader::center();
    int callbacks = 0;
    auto target = std::make_shared<NSObject>();
    renderer->addTaskFromView("Anterior", "Ant. Superior", true);
    renderer->setCallbackOnLastTask(target, [&] { ++callbacks; });
    renderer->waitForWorker();
    // The worker has finished, yet the callback waits for the main loop: it is posted there and
    // not run on the worker.
    EXPECT_EQ(callbacks, 0);
    loop().runUntilIdle();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(cachedFrames("Anterior", "Ant. Superior").size(), 9u);
    EXPECT_TRUE(renderer->checkFromView("Anterior", "Ant. Superior"));
    // No temporary file is left behind.
    for (auto& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(FramePictures::cachesDirectory()).value_or(std::vector<std::string> {}))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST_F(RendererTest, TasksQueuedFromManyThreadsAreRenderedByOneWorkerEach)
{
    auto renderer = SystemAreaLoader::center();
    std::atomic<int> active { 0 };
    std::atomic<bool> overlapped { false };
    renderer->onFrameWritten = [&](const TaskObject&, int) {
        // Two hooks running at the same time would push the count above 1; the sleep of 1 ms keeps
        // each hook open longer, so that two workers would be likely to meet.
        if (++active > 1)
            overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --active;
    };
    const std::pair<const char*, const char*> pairs[] = {
        { "Anterior", "Ant. Superior" }, { "Anterior", "Ant. Inferior" }, { "Lateral", "Lat. Superior" }, { "Lateral", "Lat. Inferior" },
        { "Medial", "Med. Superior" }, { "Medial", "Med. Inferior" }, { "Posterior", "Pos. Superior" }, { "Posterior", "Pos. Inferior" },
    };
    std::vector<std::thread> threads;
    for (auto& pair : pairs)
        threads.emplace_back([&renderer, pair] { renderer->addTaskFromView(pair.first, pair.second, true); });
    // All eight tasks must be queued before the wait, which could otherwise return while a thread
    // has yet to add its own.
    for (auto& thread : threads)
        thread.join();
    renderer->waitForWorker();

    EXPECT_FALSE(overlapped.load());
    for (auto& pair : pairs)
        EXPECT_EQ(cachedFrames(pair.first, pair.second).size(), 9u) << pair.first << " to " << pair.second;
}

TEST_F(RendererTest, APurgeWhileTheWorkerRendersStopsItAndLeavesNoFrame)
{
    auto renderer = SystemAreaLoader::center();
    Gate gate;
    std::atomic<int> written { 0 };
    renderer->onFrameWritten = [&](const TaskObject&, int) {
        if (++written == 3)
            gate.wait();
    };
    // Four turns make 36 frames; the worker is held at the third, so there is still work in hand
    // and in the queue when the purge comes.
    for (auto view : { "Ant. Superior", "Ant. Inferior", "Ant. Cross Section (Left)", "Ant. Trans Section (Bottom)" })
        renderer->addTaskFromView("Anterior", view, true);
    gate.waitUntilReached();

    // The purge asks the worker to stop, then waits for it: the worker is let
    // go once the stop was asked (or, were it never asked, after the limit:
    // it would then write its next frame).
    std::thread release([&] {
        // Polled on another thread because the purge blocks this one until the worker ends.
        eventually([&] { return renderer->isExit(); });
        gate.open();
    });
    renderer->removeOldCacheOfImages();
    release.join();

    EXPECT_FALSE(renderer->launched());
    EXPECT_TRUE(renderer->tasksArray().empty());
    EXPECT_FALSE(renderer->isExit());
    // Still 3: the worker noticed the stop before writing a fourth frame, and the loop below finds
    // even those three removed.
    EXPECT_EQ(written.load(), 3);
    for (auto& name : NSFileManager::defaultManager().contentsOfDirectoryAtPath(FramePictures::cachesDirectory()).value_or(std::vector<std::string> {}))
        EXPECT_EQ(name.find("_temp_img_"), std::string::npos) << name;
}

// A paused worker does not count as running work; lifting the pause counts it
// again before it returns. Were that left to the worker's waking, a step of
// the virtual clock could pass in between and find no work running.
TEST_F(RendererTest, LiftingThePauseCountsTheHeldWorkerBeforeItWakes)
{
    auto renderer = SystemAreaLoader::center();
    Gate gate;
    renderer->onFrameWritten = [&](const TaskObject&, int) { gate.wait(); };
    // Other work (the network monitors' first readings) ends first, so the
    // count is the worker's alone.
    ASSERT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; }));
    renderer->setPause(true);
    renderer->addTaskFromView("Anterior", "Ant. Superior", true);
    ASSERT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; })) << "the paused worker is not counted";

    renderer->setPause(false);
    // Checked at once and without eventually: the count has to be right when setPause returns, not
    // some time later.
    EXPECT_EQ(BackgroundWork::outstanding(), 1) << "the worker counts again as the pause is lifted";
    // Held at its first frame, the worker is counted whatever its pace.
    gate.waitUntilReached();
    EXPECT_EQ(BackgroundWork::outstanding(), 1);
    gate.open();
    renderer->waitForWorker();
    EXPECT_EQ(cachedFrames("Anterior", "Ant. Superior").size(), 9u);
    EXPECT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; }));
}

// A stop lifts the pause: the worker held when the stop came ends, and the
// next task renders although nothing lifted the pause by hand.
TEST_F(RendererTest, AStopLiftsThePauseForTheNextTask)
{
    auto renderer = SystemAreaLoader::center();
    ASSERT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; }));
    // Set before the task is queued, so the worker goes into the pause without having written a
    // frame.
    renderer->setPause(true);
    renderer->addTaskFromView("Anterior", "Ant. Superior", true);
    ASSERT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; })) << "the worker waits in the pause";

    // This is the stop: it empties the queue and asks the worker to end. The request stands until
    // exitCreater(false) withdraws it, and until then the next task would be dropped.
    renderer->removeAllTasks();
    renderer->waitForWorker();
    renderer->exitCreater(false);
    ASSERT_FALSE(renderer->pause());
    renderer->addTaskFromView("Lateral", "Lat. Superior", true);
    renderer->waitForWorker();
    EXPECT_TRUE(cachedFrames("Anterior", "Ant. Superior").empty());
    EXPECT_EQ(cachedFrames("Lateral", "Lat. Superior").size(), 9u);
}

TEST_F(RendererTest, ThePurgeRemovesOnlyCachedFrames)
{
    auto caches = FramePictures::cachesDirectory();
    // Only the name decides: the content is one letter. The first two names belong to different
    // parts and views, and the third has the mark in the middle, so the purge looks for _temp_img_
    // anywhere in the name and not just for the current part.
    const char* files[] = { "_temp_img_Body_Anterior_Ant. Superior_9.png", "_temp_img_Leg_Lateral_Lat. Inferior_1.png",
        "old_temp_img_.png", "apps.xml", "picture.png" };
    for (auto name : files)
        std::ofstream(caches + "/" + name) << "x";
    std::filesystem::create_directories(caches + "/views_thumbs");
    std::ofstream(caches + "/views_thumbs/Body_x.png") << "x";

    SystemAreaLoader::center()->removeOldCacheOfImages();

    auto& manager = NSFileManager::defaultManager();
    EXPECT_FALSE(manager.fileExistsAtPath(caches + "/" + files[0]));
    EXPECT_FALSE(manager.fileExistsAtPath(caches + "/" + files[1]));
    EXPECT_FALSE(manager.fileExistsAtPath(caches + "/" + files[2]));
    EXPECT_TRUE(manager.fileExistsAtPath(caches + "/apps.xml"));
    EXPECT_TRUE(manager.fileExistsAtPath(caches + "/picture.png"));
    EXPECT_TRUE(manager.fileExistsAtPath(caches + "/views_thumbs/Body_x.png"));
}

TEST_F(RendererTest, QuarterTurnsHoldTheirFramesInTurntableOrder)
{
    auto renderer = SystemAreaLoader::center();
    renderer->createMain(true);
    struct Case {
        const char* from;
        const char* to;
        const char* first;
        const char* last;
    };
    // Each list has one main picture and eight in-between frames. The first two run forward from
    // the starting view; the last two come from folders stored the other way round and are read
    // backwards, so Anterior to Medial starts at Medial/Anterior_80.png and ends with Medial.png
    // itself.
    const Case cases[] = {
        { "Anterior", "Lateral", "parts/Body/Anterior.png", "parts/Body/Anterior/Lateral_80.png" },
        { "Lateral", "Posterior", "parts/Body/Lateral.png", "parts/Body/Lateral/Posterior_80.png" },
        { "Anterior", "Medial", "parts/Body/Medial/Anterior_80.png", "parts/Body/Medial.png" },
        { "Medial", "Posterior", "parts/Body/Posterior/Medial_80.png", "parts/Body/Posterior.png" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        SystemAreaLoader::ImageList frames;
        renderer->createImagesArrayFromView(c.from, c.to, &frames);
        ASSERT_EQ(frames.size(), 9u);
        std::vector<std::string> candidates { c.first, c.last };
        // Adds all 32 in-between frames and then the four main pictures, so that an end frame from
        // a wrong folder or a wrong step is recognised by name.
        for (auto folder : { "Anterior/Lateral", "Lateral/Posterior", "Medial/Anterior", "Posterior/Medial" }) {
            for (int k = 1; k <= 8; ++k)
                candidates.push_back(std::string("parts/Body/") + folder + "_" + std::to_string(k) + "0.png");
        }
        for (auto view : { "Anterior", "Lateral", "Medial", "Posterior" })
            candidates.push_back(std::string("parts/Body/") + view + ".png");
        EXPECT_EQ(closest(frames.front(), candidates), c.first);
        EXPECT_EQ(closest(frames.back(), candidates), c.last);
    }
}

TEST_F(RendererTest, ALayerWithoutStoredOpacityGivesATransparentFrame)
{
    NSUserDefaults::standardUserDefaults().removeObjectForKey("Body");
    auto renderer = SystemAreaLoader::center();
    renderer->createMain(true);
    SystemAreaLoader::ImageList frames;
    renderer->createImagesArrayFromView("Anterior", "Lateral", &frames);
    ASSERT_EQ(frames.size(), 9u);
    auto& image = frames.front()->CGImage();
    for (size_t y = 0; y < image->height(); y += 11) {
        for (size_t x = 0; x < image->width(); x += 11)
            ASSERT_EQ(image->pixelAt(x, y).alpha, 0) << x << "," << y;
    }
}

TEST_F(RendererTest, EachStepOfTheTurntableComesFromItsSequence)
{
    auto loader = MainInBetweenLoader::center();
    auto picture = [](int marker) {
        // Only one byte of the marker fits: 300 to 308 become 44 to 52. That does no harm, as the
        // pictures are told apart by the address of their image and not by colour.
        uint8_t pixel[4] = { static_cast<uint8_t>(marker), 0, 0, 255 };
        return UIImage::imageWithCGImage(CGImage::createWithARGB32(pixel, 1, 1, 4, true));
    };
    auto sequence = [&](int base) {
        MainInBetweenLoader::ImageList list;
        for (int i = 0; i < 9; ++i)
            list.push_back(picture(base + i));
        return list;
    };
    loader->setAnt2lat(sequence(0));
    loader->setLat2pos(sequence(100));
    loader->setMed2pos(sequence(200));
    loader->setAnt2med(sequence(300));
    auto marker = [&](int step) {
        auto image = loader->imageForStep(step);
        return image ? image->CGImage().get() : nullptr;
    };
    struct Case {
        int step;
        const MainInBetweenLoader::ImageList& list;
        int element;
    };
    auto ant2lat = loader->ant2lat(), lat2pos = loader->lat2pos(), med2pos = loader->med2pos(), ant2med = loader->ant2med();
    // The first two quarters are read forward, so step 9 is element 0 of lat2pos and step 17
    // element 8. The last two are read backwards: 26 - step gives 8 for step 18 and 0 for 26, and
    // 35 - step gives 8 for 27 and 0 for 35.
    const Case cases[] = {
        { 0, ant2lat, 0 }, { 8, ant2lat, 8 }, { 9, lat2pos, 0 }, { 17, lat2pos, 8 },
        { 18, med2pos, 8 }, { 26, med2pos, 0 }, { 27, ant2med, 8 }, { 35, ant2med, 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(marker(c.step), c.list[c.element]->CGImage().get()) << "step " << c.step;
    // The turntable has 4 x 9 = 36 steps, 0 to 35; a step outside gives no picture and does not
    // wrap around.
    EXPECT_EQ(marker(36), nullptr);
    EXPECT_EQ(marker(-1), nullptr);

    // A sequence that is shorter than needed gives no picture for its far steps.
    loader->setLat2pos({ picture(1), picture(2) });
    // Step 10 is element 1 of lat2pos and exists; step 11 would be element 2 of a list of two.
    EXPECT_NE(marker(10), nullptr);
    EXPECT_EQ(marker(11), nullptr);
    loader->cleanLastQuarter();
    EXPECT_EQ(marker(18), nullptr);
}

TEST_F(RendererTest, ATaskRendersThePartShownWhenItWasQueuedAndKeepsItsFramesUnderThatPart)
{
    auto renderer = SystemAreaLoader::center();
    NSUserDefaults::standardUserDefaults().setFloat(1.0f, "Chest");
    Gate gate;
    std::atomic<int> written { 0 };
    renderer->onFrameWritten = [&](const TaskObject&, int) {
        if (++written == 1)
            gate.wait();
    };
    renderer->addTaskFromView("Anterior", "Ant. Inferior", true);
    gate.waitUntilReached();
    // Queued on the body, then the part changes while the worker is busy.
    renderer->addTaskFromView("Anterior", "Ant. Superior", true);
    MainManager::center()->setInPart("Chest");
    gate.open();
    renderer->waitForWorker();

    // Names the part explicitly, because cachedFramePath would by now look for the chest's frames.
    // Frame 1 is the derived view's own picture, so it can be compared with both parts' Ant.
    // Superior.png.
    auto bodyFrame = [](int n) { return UIImage::imageWithContentsOfFile(SystemAreaLoader::cacheFilePath("Body", "Anterior", "Ant. Superior", n)); };
    ASSERT_TRUE(bodyFrame(1));
    std::vector<std::string> ends { "parts/Body/Ant. Superior.png", "parts/Chest/Ant. Superior.png" };
    EXPECT_EQ(closest(bodyFrame(1), ends), "parts/Body/Ant. Superior.png");

    // The chest's turn is its own: the body's frames are not served for it.
    EXPECT_TRUE(cachedFrames("Anterior", "Ant. Superior").empty());
    EXPECT_FALSE(renderer->checkFromView("Anterior", "Ant. Superior"));
    EXPECT_FALSE(renderer->checkOnInBetweenImagesFromView("Anterior", "Ant. Superior", true));
    renderer->waitForWorker();
    EXPECT_TRUE(renderer->checkFromView("Anterior", "Ant. Superior"));
    EXPECT_EQ(closest(UIImage::imageWithContentsOfFile(SystemAreaLoader::cachedFramePath("Anterior", "Ant. Superior", 1)), ends),
        "parts/Chest/Ant. Superior.png");
    MainManager::center()->setInPart("Body");
    EXPECT_TRUE(renderer->checkOnInBetweenImagesFromView("Anterior", "Ant. Superior", true));
}

TEST_F(RendererTest, CachedFramesRunFromTheMainViewToTheDerivedViewWhicheverFolderHoldsThem)
{
    struct Case {
        const char* name;
        const char* part;
        // The cached frames n = 9 (next to the main view), 2, and 1 (the
        // derived view's own picture).
        const char* nextToMain;
        const char* nextToDerived;
        const char* derived;
    };
    // In-between picture k is stored under _k0. Forward it becomes n = 10 - k, so _10 is frame 9
    // and _80 frame 2; in reverse it becomes n = k + 1, so _80 is frame 9 and _10 frame 2. Frame 1
    // is the derived view's picture in both.
    const Case cases[] = {
        { "forward", "Body", "parts/Body/Anterior/Ant. Superior_10.png", "parts/Body/Anterior/Ant. Superior_80.png", "parts/Body/Ant. Superior.png" },
        { "reverse", "Chest", "parts/Chest/Ant. Superior/Anterior_80.png", "parts/Chest/Ant. Superior/Anterior_10.png", "parts/Chest/Ant. Superior.png" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainManager::center()->setInPart(c.part);
        NSUserDefaults::standardUserDefaults().setFloat(1.0f, c.part);
        auto renderer = SystemAreaLoader::center();
        renderer->addTaskFromView("Anterior", "Ant. Superior", true);
        renderer->waitForWorker();
        ASSERT_EQ(cachedFrames("Anterior", "Ant. Superior").size(), 9u);
        std::vector<std::string> candidates { c.derived };
        for (int k = 1; k <= 8; ++k) {
            for (auto folder : { "/Anterior/Ant. Superior_", "/Ant. Superior/Anterior_" }) {
                auto name = std::string("parts/") + c.part + folder + std::to_string(k) + "0.png";
                if (bundlePicture(name))
                    candidates.push_back(name);
            }
        }
        auto frame = [&](int n) { return closest(UIImage::imageWithContentsOfFile(SystemAreaLoader::cachedFramePath("Anterior", "Ant. Superior", n)), candidates); };
        EXPECT_EQ(frame(9), c.nextToMain);
        EXPECT_EQ(frame(2), c.nextToDerived);
        EXPECT_EQ(frame(1), c.derived);
    }
}

TEST_F(RendererTest, ClearingTheCachedImagesPurgesEvenBeforeAQuarterTurnIsBuilt)
{
    auto loader = MainInBetweenLoader::center();
    // An empty sequence stands for a quarter turn not yet built; the purge must not depend on it.
    loader->setAnt2lat({});
    auto file = SystemAreaLoader::cachedFramePath("Anterior", "Ant. Superior", 9);
    std::ofstream(file) << "x";
    loader->clearCachedImages();
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(file));
}

TEST_F(RendererTest, StoppingAtExitEndsTheWorkerAtItsNextFrameAndWaitsForIt)
{
    auto renderer = SystemAreaLoader::center();
    Gate gate;
    std::atomic<int> written { 0 };
    renderer->onFrameWritten = [&](const TaskObject&, int) {
        if (++written == 1)
            gate.wait();
    };
    for (auto view : { "Ant. Superior", "Ant. Inferior", "Ant. Cross Section (Left)" })
        renderer->addTaskFromView("Anterior", view, true);
    gate.waitUntilReached();

    // The worker is held inside its first frame: the stop must wait for it.
    std::thread release([&] {
        eventually([&] { return renderer->isExit(); });
        gate.open();
    });
    renderer->stopAndJoin();
    // The helper thread uses the gate and must be joined before the locals go; a std::thread that
    // is still joinable ends the program in its destructor.
    release.join();

    EXPECT_FALSE(renderer->launched());
    EXPECT_TRUE(renderer->tasksArray().empty());
    // One frame only: the stop is noticed before the second frame, and the two turns still queued
    // are dropped.
    EXPECT_EQ(written.load(), 1);
    EXPECT_EQ(cachedFrames("Anterior", "Ant. Inferior").size(), 0u);
}
