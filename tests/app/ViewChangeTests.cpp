// The view-change operations other screens call on the main screen of the
// reduced demo bundle: a view chosen in quick navigation, the hints switch
// and its overlay, and the navigation panel's spinner.

#include "Gate.h"
#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TaskObject.h"
#include "kit/controls/UICustomSwitch.h"
#include "panels/CNHintsView.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"
#include "panels/MasterLeftView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The button is never added to a superview; it only carries the tag and view header that the test
// hands to changeView. The derived views here use tag 4 and the main view Lateral tag 1.
std::shared_ptr<CNViewButton> viewButton(long tag, const std::string& header)
{
    auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 80, 100 } });
    button->setTag(tag);
    button->setViewHeader(header);
    return button;
}

// Replaces spinStart with a counter and doesn't call the base class, so a test can tell how many
// times the panel was told to spin.
class RecordingQuickNavigation : public CNQuickNavigation {
public:
    void spinStart() override { ++spinStarts; }
    int spinStarts { 0 };
};

}

TEST(ViewChange, AQuickNavigationButtonTurnsToItsViewButADerivedViewWaitsForTheRenderer)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto logic = Logic::center();

    // The worker is held in a render of the extra turns.
    auto renderer = SystemAreaLoader::center();
    Gate gate;
    // Atomic because the callback runs on the renderer's worker. Only the first frame makes the
    // count 1 and stops at the gate; frames 2, 3 and so on pass straight through.
    std::atomic<int> written { 0 };
    renderer->onFrameWritten = [&](const TaskObject&, int) {
        if (++written == 1)
            gate.wait();
    };
    renderer->addTaskFromView("Anterior", "Ant. Inferior", true);
    // Without this wait the worker might not be rendering yet, and the derived view below could be
    // accepted instead of refused.
    gate.waitUntilReached();

    main->changeView(*viewButton(4, "Ant. Superior"));
    session.host().advance(0.5);
    EXPECT_EQ(logic->currentExactView(), "Anterior");
    EXPECT_TRUE(main->noNeed()) << "a derived view is refused while the renderer runs";

    // A main view is taken and waits for the renderer.
    main->changeView(*viewButton(1, "Lateral"));
    gate.open();
    // Both conditions are needed: the view's name alone doesn't show that the turn has finished.
    EXPECT_TRUE(session.runUntil([&] { return logic->currentExactView() == "Lateral" && session.idle(); }, 10));
    // The callback holds references to the local gate and counter, so it must be gone before they
    // are. The check above is an EXPECT, so a timeout there still reaches this line.
    renderer->onFrameWritten = nullptr;

    // Tag 4 again, as in the refused request, but now the session is idle, so the derived view is
    // reached.
    main->changeView(*viewButton(4, "Lat. Superior"));
    EXPECT_TRUE(session.runUntil([&] { return logic->currentExactView() == "Lat. Superior" && session.idle(); }, 10));
}

TEST(ViewChange, TheHintsSwitchFadesTheOverlayInCentredOnThePictureAndOutAgain)
{
    struct Case {
        const char* name;
        bool tall;
        CGFloat height;
    };
    // On the tall screen the overlay is stretched by 1.18: 380 * 1.18 = 448.4 points.
    const Case cases[] = { { "480-point screen", false, 380 }, { "568-point screen", true, 380 * 1.18 } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainScreenSession session("main", 1, c.tall);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        // The stored state (on at first start) shows the overlay by itself.
        auto hints = main->hintView();
        ASSERT_TRUE(hints);
        EXPECT_EQ(hints->superview(), main->mainView().get());
        EXPECT_EQ(hints->alpha(), 1);
        EXPECT_NEAR(hints->frame().size.height, c.height, 0.01);
        auto bounds = main->mainView()->bounds();
        EXPECT_NEAR(hints->center().x, CGRectGetMidX(bounds), 0.01);
        EXPECT_NEAR(hints->center().y, CGRectGetMidY(bounds), 0.01);

        main->hintSwitcher()->setOn(false);
        // The two steps bracket the end of the fade: at 0.15 s the overlay is still held, at 0.35
        // s it is gone.
        session.host().advance(0.15);
        EXPECT_TRUE(main->hintView()) << "still fading out";
        session.host().advance(0.2);
        EXPECT_FALSE(main->hintView());
        EXPECT_FALSE(hints->superview());

        main->hintSwitcher()->setOn(true);
        session.host().advance(0.1);
        ASSERT_TRUE(main->hintView());
        // The presentation layer gives the opacity on screen in mid-fade; the model value may
        // already be the final one. At 0.1 s it is below 1, at 0.3 s it has reached 1.
        EXPECT_LT(main->hintView()->layer()->presentationLayer()->opacity(), 1);
        session.host().advance(0.2);
        EXPECT_EQ(main->hintView()->superview(), main->mainView().get());
        EXPECT_EQ(main->hintView()->layer()->presentationLayer()->opacity(), 1);
    }
}

TEST(ViewChange, TheNavigationPanelsSpinnerStartsOnlyWhileTheOrganSpinsFreely)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto side = alloc_init<MasterLeftView>(&MasterLeftView::initWithFrame, CGRect { { 0, 0 }, { 300, 440 } });
    auto quick = alloc_init<RecordingQuickNavigation>(&RecordingQuickNavigation::initWithFrame, CGRect { { 0, 35 }, { 300, 405 } });
    side->setQuickNavigationView(quick);
    main->setMasterLeftSide(side);

    // Nothing is turning yet, so the request is dropped and the count stays 0. The spin below
    // raises it to 1, and the same request repeated during that spin raises it to 2.
    main->startSpiningInLeftSide();
    EXPECT_EQ(quick->spinStarts, 0);
    main->makeRotation(-20);
    ASSERT_TRUE(main->isPlay());
    EXPECT_EQ(quick->spinStarts, 1) << "a free spin starts the spinner itself";
    main->startSpiningInLeftSide();
    EXPECT_EQ(quick->spinStarts, 2);
    // Ends the free spin and lets it settle before the session is destroyed.
    main->stopPlayAnimation();
    EXPECT_TRUE(session.runUntil([&] { return session.idle(); }, 5));
}
