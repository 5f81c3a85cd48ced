// The frame renderer and the hands on the picture: on content whose part and
// layer have superior views, a mixed layer's extra turns render with touches
// on; a pinch or a drag of the picture holds the renderer while it lasts and
// lets it go when it ends, however it ends.

#include "Gate.h"
#include "MainScreenSession.h"
#include "ToolMenuDriver.h"

#include "support/BundleCopy.h"
#include "support/Eventually.h"

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/SystemAreaLoader.h"
#include "engine/TaskObject.h"
#include "kit/controls/CustomAlert.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITouchInput.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const char* const kMainViews[] = { "Anterior", "Lateral", "Medial", "Posterior" };
const char* const kSuperiorViews[] = { "Ant. Superior", "Lat. Superior", "Med. Superior", "Pos. Superior" };

// The demo's Upper Leg gets the superior view its muscle layer has, so that
// a mix of the two offers the superior turns.
struct UpperLegWithSuperiorViews {
    UpperLegWithSuperiorViews()
    {
        rewritten = bundle.rewriteContent("<view header=\"Posterior\" title=\"Posterior\" on=\"1\" v=\"-1\" src=\"parts/Upper Leg/Posterior.png\">",
            "<view header=\"Ant. Superior\" title=\"Ant. Superior\" on=\"1\" v=\"Anterior\" src=\"parts/Upper Leg/Ant. Superior.png\">\n</view>\n"
            "<view header=\"Posterior\" title=\"Posterior\" on=\"1\" v=\"-1\" src=\"parts/Upper Leg/Posterior.png\">");
    }
    BundleCopy bundle;
    bool rewritten { false };
};

// Counts the frames the worker writes and holds it at the first one until
// the gate opens. The count outlives the screen, whose end stops the worker.
struct FirstFrameHold {
    void begin()
    {
        SystemAreaLoader::center()->onFrameWritten = [this](const TaskObject&, int) {
            if (++written == 1)
                gate.wait();
        };
    }
    ~FirstFrameHold() { SystemAreaLoader::center()->onFrameWritten = nullptr; }

    std::atomic<int> written { 0 };
    Gate gate;
};

// The demo's Upper Leg on the main screen, its superior turns to be rendered
// once a layer is mixed in.
class UpperLegScreen {
public:
    UpperLegScreen()
    {
        if (!content.rewritten || !session.started())
            return;
        main = session.controller();
        driver.goTo("Upper Leg");
        NSUserDefaults::standardUserDefaults().setBool(true, "merge_views_1");
    }
    // A worker still held goes on to the stop that ends the session.
    ~UpperLegScreen() { hold.gate.open(); }

    bool ready() const { return main && MainManager::center()->currentPart()->header() == "Upper Leg"; }

    // Mixes the muscle layer in, as the layers panel hands it over, and
    // answers the question of the views to load with Apply.
    bool mixTheMuscleLayer()
    {
        auto layer = MainManager::center()->getPartWithName("Upper Leg - L2", nullptr);
        if (!layer)
            return false;
        auto mixed = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, main->mainViewInScrollView()->bounds());
        mixed->setSystem(MainManager::center()->getSystemForPart(layer));
        mixed->setAlpha(0.5);
        main->setAdditionalLayer(mixed);
        for (int row = 0; row < 2; ++row) {
            auto toggle = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRect { { 0, 0 }, { 94, 27 } });
            toggle->setOn(true);
            main->switchers()->push_back(toggle);
        }
        main->layers()->back()->setSwitcher(main->switchers()->front());
        main->applyAlphaLayerTransparency(UIButton::buttonWithType(UIButtonTypeCustom));
        auto* question = driver.mergeQuestion();
        if (!question)
            return false;
        question->onBtnPressed(dynamic_cast<UIButton*>(question->viewWithTag(CustomAlert::kOtherButtonTag)));
        return true;
    }

    static bool superiorTurnsCached()
    {
        for (int i = 0; i < 4; ++i) {
            if (!SystemAreaLoader::center()->checkFromView(kMainViews[i], kSuperiorViews[i]))
                return false;
        }
        return true;
    }

    FirstFrameHold hold;
    UpperLegWithSuperiorViews content;
    MainScreenSession session { content.bundle.path() };
    ToolMenuDriver driver { session };
    std::shared_ptr<MainViewController_Pad> main;
};

std::vector<UIFingerReport> fingers(CGPoint center, CGFloat apart, CGFloat shift, UITouchPhase phase)
{
    return { { 0, phase, CGPointMake(center.x - apart / 2 + shift, center.y + shift) },
        { 1, phase, CGPointMake(center.x + apart / 2 + shift, center.y + shift) } };
}

}

// Each gesture holds the worker between two frames while the fingers are on
// the picture, and the render ends once they are lifted or taken away.
TEST(RendererGesture, APinchOrADragHoldsTheExtraTurnsOnlyWhileItLasts)
{
    struct Case {
        const char* name;
        CGFloat toApart; // the fingers' distance at the end
        CGFloat shift; // how far both move together
        UITouchPhase end;
        bool pinches;
        bool drags;
    } cases[] {
        { "pinch lifted", 220, 0, UITouchPhaseEnded, true, false },
        { "pinch cancelled", 220, 0, UITouchPhaseCancelled, true, false },
        { "drag lifted", 100, 60, UITouchPhaseEnded, false, true },
        { "drag cancelled", 100, 60, UITouchPhaseCancelled, false, true },
        { "pinch and drag lifted", 220, 60, UITouchPhaseEnded, true, true },
    };
    auto renderer = SystemAreaLoader::center();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpperLegScreen screen;
        ASSERT_TRUE(screen.ready());
        auto& main = *screen.main;
        auto& host = screen.session.host();
        // The first frame written waits for the fingers.
        auto& hold = screen.hold;
        hold.begin();
        ASSERT_TRUE(screen.mixTheMuscleLayer());
        ASSERT_TRUE(screen.session.runUntil([&] { return hold.gate.reached(); }, 30)) << "the superior turns are rendered";
        // The question fades out on the clock alone, the worker held meanwhile.
        host.advance(1);
        ASSERT_FALSE(main.view()->viewWithTag(MainViewController_Pad::kMergeChoiceAlertTag));

        CGPoint middle = screen.session.windowPoint(*main.scrollViewForMain(), { 160, 250 });
        host.touches(fingers(middle, 100, 0, UITouchPhaseBegan));
        for (int step = 1; step <= 5; ++step) {
            host.advance(0.05);
            host.touches(fingers(middle, 100 + (c.toApart - 100) * step / 5, c.shift * step / 5, UITouchPhaseMoved));
        }
        auto& picture = *main.scrollViewForMain();
        EXPECT_EQ(picture.isZooming(), c.pinches);
        EXPECT_EQ(picture.isDragging(), c.drags);
        EXPECT_TRUE(renderer->pause()) << "the gesture holds the renderer";
        hold.gate.open();
        // Held in the pause, the worker is no running work; it writes nothing.
        EXPECT_TRUE(eventually([] { return BackgroundWork::outstanding() == 0; }));
        EXPECT_EQ(hold.written.load(), 1);
        EXPECT_TRUE(renderer->launched());

        host.touches(fingers(middle, c.toApart, c.shift, c.end));
        EXPECT_TRUE(screen.session.runUntil([&] { return screen.session.idle() && UpperLegScreen::superiorTurnsCached(); }, 30))
            << "the render completes";
        EXPECT_FALSE(renderer->pause());
        EXPECT_EQ(hold.written.load(), 36);
        EXPECT_TRUE(main.loadingProcess()->hidden());
    }
}
