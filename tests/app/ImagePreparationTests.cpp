// The image preparation on the main screen of the reduced demo bundle: what a
// preparation builds is fixed when it starts, and only one builds at a time.

#include "Gate.h"
#include "MainScreenSession.h"
#include "SamePicture.h"

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/MainInBetweenLoader.h"
#include "engine/SystemAreaLoader.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

UIImageRef bundlePicture(const std::string& relative)
{
    return UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/" + relative);
}

// The four quarter turns hold the body's frames, each in turntable order.
void expectBodyTurns()
{
    auto loader = MainInBetweenLoader::center();
    struct Turn {
        const char* name;
        MainInBetweenLoader::ImageList frames;
        const char* first;
        const char* last;
    };
    const Turn turns[] = {
        { "ant2lat", loader->ant2lat(), "parts/Body/Anterior.png", "parts/Body/Anterior/Lateral_80.png" },
        { "lat2pos", loader->lat2pos(), "parts/Body/Lateral.png", "parts/Body/Lateral/Posterior_80.png" },
        { "ant2med", loader->ant2med(), "parts/Body/Medial/Anterior_80.png", "parts/Body/Medial.png" },
        { "med2pos", loader->med2pos(), "parts/Body/Posterior/Medial_80.png", "parts/Body/Posterior.png" },
    };
    for (auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        ASSERT_EQ(turn.frames.size(), 9u);
        EXPECT_TRUE(samePicture(turn.frames.front(), bundlePicture(turn.first)));
        EXPECT_TRUE(samePicture(turn.frames.back(), bundlePicture(turn.last)));
    }
}

// Holds the first preparation at its first frame and notes every thread that
// renders a frame while it is held.
class HeldPreparation {
public:
    HeldPreparation()
    {
        SystemAreaLoader::center()->onFrameRendered = [this](const std::string&, const std::string&, int) {
            if (m_frames++ == 0) {
                {
                    std::lock_guard lock(m_mutex);
                    m_held = std::this_thread::get_id();
                }
                m_gate.wait();
                return;
            }
            std::lock_guard lock(m_mutex);
            if (!m_released)
                m_besideHeld.insert(std::this_thread::get_id());
        };
    }
    ~HeldPreparation()
    {
        release();
        SystemAreaLoader::center()->onFrameRendered = nullptr;
    }

    Gate& gate() { return m_gate; }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_gate.open();
    }
    // Threads other than the held one that rendered while it was held.
    size_t othersRendering()
    {
        std::lock_guard lock(m_mutex);
        auto others = m_besideHeld;
        others.erase(m_held);
        return others.size();
    }

private:
    Gate m_gate;
    std::atomic<int> m_frames { 0 };
    std::thread::id m_held;
    std::mutex m_mutex;
    bool m_released { false };
    std::set<std::thread::id> m_besideHeld;
};

}

TEST(ImagePreparation, APartChangeWhileTheTurnsAreBuiltDoesNotChangeWhatIsBuilt)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    HeldPreparation held;
    main->loadingProcess()->clear();
    std::atomic<bool> ended { false };
    // Counted as the program's preparation threads are, so the clock waits for it.
    std::thread preparation([main, &ended, work = BackgroundWork()]() mutable {
        work.doHere([&] { main->createImages(); });
        ended = true;
    });
    ASSERT_TRUE(session.runUntil([&] { return held.gate().reached(); }, 5));

    // The model changes on the main thread while the preparation is under way.
    MainManager::center()->setInPart("Chest");
    held.release();
    EXPECT_TRUE(session.runUntil([&] { return ended.load() && !main->isCreatingImages(); }, 20));
    preparation.join();
    expectBodyTurns();
}

TEST(ImagePreparation, ASecondPreparationWaitsForTheFirstToStopAndThenBuildsAlone)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    std::atomic<int> imagesEnded { 0 };
    auto observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
        [&](const NSNotification&) { ++imagesEnded; });

    HeldPreparation held;
    main->loadingProcess()->clear();
    std::thread first([main, work = BackgroundWork()]() mutable { work.doHere([&] { main->createImages(); }); });
    ASSERT_TRUE(session.runUntil([&] { return held.gate().reached(); }, 5));

    std::atomic<bool> secondReturned { false };
    std::thread second([main, &secondReturned, work = BackgroundWork()]() mutable {
        work.doHere([&] { main->createImages(); });
        secondReturned = true;
    });
    session.runUntil([&] { return secondReturned.load(); }, 10);
    EXPECT_EQ(held.othersRendering(), 0u) << "a second preparation built beside the held one";

    // Let the first go: it sees the stop request and ends; the second start,
    // tried again, then builds the turns alone and ends the loading display.
    held.release();
    EXPECT_TRUE(session.runUntil([&] { return imagesEnded > 0 && session.idle(); }, 20));
    first.join();
    second.join();
    EXPECT_EQ(imagesEnded, 1);
    EXPECT_FALSE(main->isCreatingImages());
    EXPECT_FLOAT_EQ(main->loadingProcess()->progress(), 1);
    expectBodyTurns();
    NSNotificationCenter::defaultCenter().removeObserver(observer.get());
}
