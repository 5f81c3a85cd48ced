// Layer mixing on the main screen of the reduced demo bundle, on the virtual
// clock, driven as the layers panel drives it: a mix applied (frames rendered
// again with the mixed layer, opacities kept per layer), left, and an
// unapplied mix cancelled; judged by the pixels of the picture.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "ToolMenuDriver.h"

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"

#include <gtest/gtest.h>

namespace {

class LayerMixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
        main->mainView()->goToPart("Head & Neck");
        ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck" && session.idle() && !main->needPart(); }, 30));
        session.host().advance(1);
        plain = session.host().render();

        // What the layers panel hands over: the mixed layer at half
        // opacity, and a switch per layer row, the base layer's first.
        auto layer = MainManager::center()->getPartWithName("Head & Neck - L2", nullptr);
        ASSERT_TRUE(layer);
        mixed = alloc_init<CUIImageView>(&CUIImageView::initWithFrame, main->mainViewInScrollView()->bounds());
        mixed->setSystem(MainManager::center()->getSystemForPart(layer));
        mixed->setAlpha(0.5);
        main->setAdditionalLayer(mixed);
        for (int row = 0; row < 2; ++row) {
            auto toggle = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRect { { 0, 0 }, { 94, 27 } });
            main->switchers()->push_back(toggle);
        }
        main->layers()->back()->setSwitcher(main->switchers()->front());
        main->switchers()->front()->setOn(true);
    }

    MainScreenSession session { "main", 2 };
    ToolMenuDriver driver { session };
    std::shared_ptr<MainViewController_Pad> main;
    std::shared_ptr<CUIImageView> mixed;
    CGImageRef plain;
};

}

TEST_F(LayerMixTest, ApplyingWithOnlyTheBaseLayerOnAsksForMoreAndChangesNothing)
{
    auto apply = UIButton::buttonWithType(UIButtonTypeCustom);
    main->applyAlphaLayerTransparency(apply);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->message(), "Please select more layers.");
    EXPECT_FALSE(apply->isSelected());
    EXPECT_EQ(main->layers()->front(), main->layers()->back()) << "the mixed layer is not put in";
    EXPECT_TRUE(main->isMasterLayer());
}

TEST_F(LayerMixTest, AnAppliedMixShowsTheLayerThroughAndLeavingItRestoresThePicture)
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    main->switchers()->back()->setOn(true);
    auto apply = UIButton::buttonWithType(UIButtonTypeCustom);
    main->applyAlphaLayerTransparency(apply);
    EXPECT_TRUE(apply->isSelected());
    EXPECT_FALSE(main->isMasterLayer());
    EXPECT_EQ(main->layers()->front(), mixed);
    EXPECT_EQ(defaults.floatForKey("Head & Neck - L2"), 0.5f);

    // Applying again neither inserts the layer twice nor overwrites the opacities.
    mixed->setAlpha(0.8);
    main->applyAlphaLayerTransparency(nullptr);
    EXPECT_EQ(std::count(main->layers()->begin(), main->layers()->end(), mixed), 1);
    EXPECT_EQ(defaults.floatForKey("Head & Neck - L2"), 0.5f);
    mixed->setAlpha(0.5);

    ASSERT_TRUE(driver.applyMergeQuestion());
    EXPECT_TRUE(main->menu()->itemNamed(NSLocalizedString("Mix Layers"))->isSelected());
    auto mixedPicture = session.host().render();
    EXPECT_GT(differingPictureSamples(plain, mixedPicture), 20) << "the muscle layer shows through the skin";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("layers-mixed.png")));

    main->exitFromMergedState();
    // The master frames are rendered again behind a spinner that goes when they are ready.
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && !main->isCreatingImages() && differingPictureSamples(plain, session.host().render()) == 0; }, 30));
    EXPECT_EQ(defaults.floatForKey("Head & Neck - L2"), 1.0f);
    EXPECT_EQ(defaults.floatForKey("Head & Neck"), 1.0f);
    EXPECT_FALSE(main->menu()->itemNamed(NSLocalizedString("Mix Layers"))->isSelected());
}

TEST_F(LayerMixTest, AnUnappliedMixIsCancelledBackToTheMasterPicture)
{
    main->switchers()->back()->setOn(true);
    // The panel's slider keeps the layer's opacity as it moves.
    NSUserDefaults::standardUserDefaults().setFloat(0.5f, "Head & Neck - L2");
    main->updateAdditionalLayer();
    session.host().advance(0.5);
    EXPECT_GT(differingPictureSamples(plain, session.host().render()), 20) << "the switched-on layer shows at once";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("layers-unapplied.png")));

    main->cancelAlphaLayerTransparency();
    session.host().advance(0.5);
    EXPECT_FALSE(mixed->superview());
    EXPECT_EQ(mixed->alpha(), 0);
    EXPECT_FALSE(main->switchers()->back()->isOn());
    EXPECT_TRUE(main->switchers()->front()->isOn());
    EXPECT_TRUE(main->isMasterLayer());
    EXPECT_EQ(differingPictureSamples(plain, session.host().render()), 0);
}
