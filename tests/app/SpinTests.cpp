// Turning the organ on the main screen of the reduced demo bundle, on the
// virtual clock: swipes step the rotation frames, a flick spins freely, a
// vertical swipe reaches the superior view through its in-between frames.

#include "MainScreenSession.h"
#include "SamePicture.h"

#include "app/CNItem.h"
#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "panels/CNViewButton.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

UIImageRef bundlePicture(const std::string& relative)
{
    return UIImage::imageWithContentsOfFile(NSBundle::mainBundle().resourcePath() + "/" + relative);
}

// Notifications of one name, counted with what they carried.
class Recorder {
public:
    explicit Recorder(const std::string& name)
    {
        m_token = NSNotificationCenter::defaultCenter().addObserverForName(name, nullptr, [this](const NSNotification& note) {
            auto* view = note.userInfo.find("view");
            views.push_back(view ? view->stringValue() : std::string());
        });
    }
    ~Recorder() { NSNotificationCenter::defaultCenter().removeObserver(m_token.get()); }
    std::vector<std::string> views;

private:
    std::shared_ptr<NSObject> m_token;
};

constexpr CGPoint kRightOfTheHotZones { 250, 350 };

// Four slow moves to the left, then five in successive display frames, and
// the lift: the organ rests on the Lateral view (step 9), its last steps
// having come sooner than the view state follows a turn (every 0.1 s).
void dragOntoLateralEndingInQuickSteps(HeadlessHost& host)
{
    CGPoint p = kRightOfTheHotZones;
    host.touchDown(p);
    for (int move = 0; move < 9; ++move) {
        host.advance(move < 4 ? 0.2 : 1.0 / 60);
        p.x -= 5;
        host.touchMove(p);
    }
    host.touchUp();
}

}

TEST(Spin, AHorizontalSwipeStepsTheTurnAndShowsTheFrameOfThatStep)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    ASSERT_EQ(globalIndex, 0);

    // A slow drag to the left: one step per move, no free spin.
    session.host().drag(kRightOfTheHotZones, { 170, 350 }, 0.3, 8);
    int step = globalIndex;
    EXPECT_EQ(step, 8);
    EXPECT_FALSE(main->isPlay());
    session.host().advance(0.5);
    EXPECT_EQ(globalIndex, step) << "a drag under the finger does not chain on";

    auto shown = main->animationView()->image();
    EXPECT_TRUE(samePicture(shown, main->getImageWithIndex(step)));
    EXPECT_TRUE(samePicture(shown, bundlePicture("parts/Body/Anterior/Lateral_" + std::to_string(step) + "0.png")))
        << "step " << step;
    EXPECT_TRUE(session.host().writePNG(session.outputFile("spin-swipe-step.png")));

    // Back to the right: the steps run down again.
    session.host().drag({ 170, 350 }, { 200, 350 }, 0.3, 3);
    EXPECT_EQ(globalIndex, step - 3);
}

TEST(Spin, AMovieOrQuizChosenWhileNothingSpinsLeavesTheNextDragWhole)
{
    // Both may stop a free spin first; with none under way they must leave
    // no stop behind for the first frame of the next drag.
    struct Case {
        const char* name;
        std::function<void(MainScreenSession&, MainViewController_Pad&)> choose;
    };
    const Case cases[] {
        { "quiz set-up opened and closed", [](MainScreenSession& session, MainViewController_Pad& main) {
             main.displayQuiz();
             session.host().advance(1);
             main.displayQuiz();
         } },
        { "movie of the view on screen played and left", [](MainScreenSession& session, MainViewController_Pad& main) {
             auto& movies = Store::instance()->moviesArray();
             auto movie = std::find_if(movies.begin(), movies.end(), [](const auto& node) { return node->getTitle() == "Movie 2"; });
             ASSERT_NE(movie, movies.end());
             main.selectMovieFromIndex(*movie);
             ASSERT_TRUE(session.runUntil([&] { return main.moviePlayer() && main.moviePlayer()->isPlaying(); }, 10));
             main.stopPlayMovie(&main);
             ASSERT_TRUE(session.runUntil([&] { return !main.moviePlayer(); }, 5));
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainScreenSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        c.choose(session, *main);
        ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
        session.host().advance(1);
        ASSERT_EQ(globalIndex, 0);
        session.host().drag(kRightOfTheHotZones, { 170, 350 }, 0.3, 8);
        EXPECT_EQ(globalIndex, 8) << "every step of the drag turns the organ";
    }
}

TEST(Spin, AFlickSpinsFreelyAtOneFramePerStepAndATouchStopsItOnAMainView)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    Recorder ended("didEndAnimationRotation");

    // One long move: a step under the finger, then a free spin.
    auto& host = session.host();
    host.touchDown(kRightOfTheHotZones);
    host.advance(0.2);
    host.touchMove({ 200, 350 });
    host.touchUp();
    ASSERT_TRUE(main->isPlay());

    // One frame every 0.035 s, past the main views.
    int before = globalIndex;
    host.advance(0.035 * 20 + 0.01);
    int advanced = (globalIndex - before + 36) % 36;
    EXPECT_GE(advanced, 19);
    EXPECT_LE(advanced, 21);
    EXPECT_TRUE(main->isPlay());
    EXPECT_TRUE(ended.views.empty());

    // Ending the free-spin mode (as the tool menu and the panels do) lets it
    // run on to the next main view, where the turn ends.
    main->stopPlayAnimation();
    ASSERT_TRUE(session.runUntil([&] { return !ended.views.empty(); }, 3));
    EXPECT_TRUE(main->inMainView()) << globalIndex;
    const char* names[] = { "Anterior", "Lateral", "Posterior", "Medial" };
    EXPECT_EQ(ended.views.back(), names[globalIndex / 9]);
    EXPECT_EQ(Logic::center()->currentExactView(), names[globalIndex / 9]);
    EXPECT_TRUE(samePicture(main->animationView()->image(), main->getImageWithIndex(globalIndex)));
    int rest = globalIndex;
    host.advance(0.5);
    EXPECT_EQ(globalIndex, rest);
}

TEST(Spin, ATouchStopsAFreeSpinAtTheNextFrameAndMakesNoTap)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    host.touchDown(kRightOfTheHotZones);
    host.advance(0.2);
    host.touchMove({ 200, 350 });
    host.touchUp();
    host.advance(0.3);
    ASSERT_TRUE(main->isPlay());

    host.touchDown({ 250, 300 });
    EXPECT_FALSE(main->isPlay());
    host.advance(0.05);
    int stopped = globalIndex;
    host.touchUp();
    host.advance(1.0);
    EXPECT_EQ(globalIndex, stopped);
    EXPECT_EQ(main->scrollViewForMain()->zoomScale(), 1) << "the stopping touch is not a tap";
}

TEST(Spin, TheToolMenuClosesAndFadesOutAsASpinStartsAndFadesBackInWhenATurnEnds)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto menu = main->menu();
    auto& host = session.host();
    auto shownAlpha = [&] { return menu->layer()->presentationLayer()->opacity(); };
    ASSERT_FALSE(menu->isHidden());
    ASSERT_EQ(menu->alpha(), 1);

    // A flick starts a free spin: the open menu slides shut, and fades out
    // over 0.15 s, then hides.
    menu->moveAnimated();
    host.advance(1);
    ASSERT_TRUE(menu->isOpen());
    main->makeRotation(40);
    ASSERT_TRUE(main->isPlay());
    host.advance(0.075);
    EXPECT_FALSE(menu->isHidden()) << "still fading out";
    EXPECT_GT(shownAlpha(), 0.25);
    EXPECT_LT(shownAlpha(), 0.75);
    host.advance(0.1);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_TRUE(menu->openControll()->isHidden());
    EXPECT_FALSE(menu->isOpen()) << "the menu open as the spin started";
    main->stopPlayAnimation();
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 5));
    host.advance(1);

    // The end of a turn that leaves the menu to it (as a pin chosen in the
    // index turns): shown at once, faded in over 0.15 s.
    main->setMenuHidden(true);
    host.advance(0.3);
    ASSERT_TRUE(menu->isHidden());
    main->setDirectionAnimation(true);
    main->changeViewOn(Logic::center()->selectedView());
    main->setDirectionAnimation(false);
    EXPECT_FALSE(menu->isHidden());
    EXPECT_FALSE(menu->openControll()->isHidden());
    host.advance(0.075);
    EXPECT_GT(shownAlpha(), 0.25);
    EXPECT_LT(shownAlpha(), 0.75);
    host.advance(0.1);
    EXPECT_EQ(shownAlpha(), 1);
    EXPECT_EQ(menu->alpha(), 1);
}

TEST(Spin, AOneStepTurnToANeighbouringViewNeverHidesTheToolMenu)
{
    // The turn shows the menu again while its fade-out still runs: the menu
    // dims and comes back, and the fade it interrupted hides nothing when it
    // ends.
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto menu = main->menu();
    auto logic = Logic::center();
    ASSERT_EQ(logic->currentExactView(), "Anterior");
    for (const char* view : { "Lateral", "Posterior", "Medial", "Anterior" }) {
        SCOPED_TRACE(view);
        auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 80, 100 } });
        button->setTag(logic->indexOfView(view));
        button->setViewHeader(view);
        main->changeView(*button);
        ASSERT_TRUE(main->isPlay()) << "a one-step turn";
        int hiddenFrames = 0;
        ASSERT_TRUE(session.runUntil([&] {
            hiddenFrames += menu->isHidden();
            return logic->currentExactView() == view && session.idle();
        }, 10));
        EXPECT_EQ(hiddenFrames, 0);
        session.host().advance(1);
        EXPECT_FALSE(menu->isHidden());
        EXPECT_EQ(menu->alpha(), 1);
        EXPECT_EQ(menu->layer()->presentationLayer()->opacity(), 1);
    }
}

TEST(Spin, AVerticalSwipeReachesTheSuperiorViewThroughItsInBetweenFrames)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    Recorder ended("didEndAnimationRotation");

    // Frames of the turn as the clock runs: the animation view's pictures.
    std::vector<UIImageRef> frames;
    auto sample = [&] {
        auto picture = main->animationView()->image();
        if (picture && (frames.empty() || frames.back() != picture))
            frames.push_back(picture);
    };
    auto& host = session.host();
    host.touchDown({ 250, 60 });
    for (int i = 1; i <= 19; ++i) {
        host.advance(0.026);
        host.touchMove({ 250, 60.0 + 20 * i });
        sample();
    }
    host.touchUp();
    for (int i = 0; i < 40; ++i) {
        host.advance(0.02);
        sample();
    }
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && !ended.views.empty(); }, 3));
    EXPECT_EQ(Logic::center()->currentExactView(), "Ant. Superior");
    EXPECT_EQ(ended.views.back(), "Ant. Superior");

    // The plain layers are shown, so the frames come from the bundle: the
    // forward folder, first frame next to the main view.
    std::set<UIImage*> distinct;
    for (auto& frame : frames)
        distinct.insert(frame.get());
    EXPECT_GE(distinct.size(), 9u);
    bool sawFirst = false;
    for (auto& frame : frames)
        sawFirst = sawFirst || samePicture(frame, bundlePicture("parts/Body/Anterior/Ant. Superior_10.png"));
    EXPECT_TRUE(sawFirst);
    // The last frame is the superior view's own picture.
    EXPECT_TRUE(samePicture(main->animationView()->image(), bundlePicture("parts/Body/Ant. Superior.png")));
    EXPECT_TRUE(host.writePNG(session.outputFile("spin-superior.png")));

    // Swiping up goes back to the main view through the same frames.
    host.drag({ 250, 440 }, { 250, 60 }, 0.5, 19);
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && Logic::center()->currentExactView() == "Anterior"; }, 4));
}

TEST(Spin, AReverseFolderPlaysItsFramesFromTheMainViewOutwards)
{
    // The chest keeps its superior frames in a reverse folder: frame 1 of the
    // folder lies next to the superior view, so the turn from the main view
    // starts with its last frame.
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Chest");
    ASSERT_TRUE(session.runUntil([&] { return MainManager::center()->currentPart()->header() == "Chest" && session.idle(); }, 10));

    std::vector<UIImageRef> frames;
    auto& host = session.host();
    host.touchDown({ 250, 60 });
    for (int i = 1; i <= 19; ++i) {
        host.advance(0.026);
        host.touchMove({ 250, 60.0 + 20 * i });
        if (auto picture = main->animationView()->image(); picture && (frames.empty() || frames.back() != picture))
            frames.push_back(picture);
    }
    host.touchUp();
    for (int i = 0; i < 40; ++i) {
        host.advance(0.02);
        if (auto picture = main->animationView()->image(); picture && (frames.empty() || frames.back() != picture))
            frames.push_back(picture);
    }
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == "Ant. Superior" && !main->busy(); }, 5));

    // The in-between frames in the order shown, without the main view's
    // picture before them and the superior picture after them.
    std::vector<int> order;
    for (auto& frame : frames) {
        for (int k = 1; k <= 8; ++k) {
            if (samePicture(frame, bundlePicture("parts/Chest/Ant. Superior/Anterior_" + std::to_string(k) + "0.png")))
                order.push_back(k);
        }
    }
    EXPECT_EQ(order, (std::vector<int> { 8, 7, 6, 5, 4, 3, 2, 1 }));
    EXPECT_TRUE(samePicture(frames.back(), bundlePicture("parts/Chest/Ant. Superior.png")));
}

TEST(Spin, ADragEndingInQuickStepsLeavesTheViewStateOnTheViewShownForTheNextSwipe)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto& host = session.host();
    dragOntoLateralEndingInQuickSteps(host);
    host.advance(0.5);
    ASSERT_EQ(globalIndex, 9);
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    EXPECT_EQ(Logic::center()->selectedView(), "Lateral");

    // Swiping down opens the superior view of the view on screen.
    host.drag({ 250, 60 }, { 250, 440 }, 0.5, 19);
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && !Logic::center()->isMajor(); }, 5));
    EXPECT_EQ(Logic::center()->currentExactView(), "Lat. Superior");
}

TEST(Spin, ADragEndingInQuickStepsInAPartLeavesTheLastCrumbNamingTheViewShown)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto bar = main->cNavigationBar();
    main->mainView()->goToPart("Chest");
    ASSERT_TRUE(session.runUntil([&] { return MainManager::center()->currentPart()->header() == "Chest" && session.idle() && !bar->isBusy(); }, 10));
    ASSERT_EQ(bar->lastItem()->subtitle(), "Anterior");

    auto& host = session.host();
    dragOntoLateralEndingInQuickSteps(host);
    host.advance(0.5);
    ASSERT_EQ(globalIndex, 9);
    EXPECT_EQ(bar->lastItem()->subtitle(), "Lateral");
}
