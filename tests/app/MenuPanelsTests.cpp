// The panels the tool menu opens, driven through the menu on the main screen
// of the reduced demo bundle at scale 2 on the virtual clock: the index, the
// navigation panel with its remembered tab, the layer-merging panel's Apply,
// Cancel and close, the information panel and the help panel after "More".
// Each opened panel is written as a PNG and must lie within the screen.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "ToolMenuDriver.h"

#include "app/CNInfoBar.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "catalogue/HelpView.h"
#include "catalogue/InfoViewController.h"
#include "content/Logic.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "engine/CUIImageView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNLayersView.h"
#include "panels/MasterLeftController.h"
#include "panels/MasterLeftView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The bounds are converted to window coordinates first, so a view nested at any depth can be
// checked. The edges count as inside: on a screen 320 wide, a right edge at exactly 320 passes.
bool withinScreen(const UIView& view, CGSize screen)
{
    CGRect frame = view.convertRectToView(view.bounds(), nullptr);
    return frame.origin.x >= 0 && frame.origin.y >= 0 && CGRectGetMaxX(frame) <= screen.width && CGRectGetMaxY(frame) <= screen.height;
}

// Renders at the moment of the call and lets a single differing sample count as a change, so
// callers let running animations end first.
bool pictureUnchanged(MainScreenSession& session, const CGImageRef& before)
{
    return differingPictureSamples(session.host().render(), before) == 0;
}

// Looks only at the direct children of the content view and gives null when none is a button with
// this tag. In the tests below tag 1 is the information button and tag 2 the help button.
std::shared_ptr<UIButton> moreButton(const CNPopoverView& popover, long tag)
{
    for (auto& child : popover.contentViewController()->view()->subviews()) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(child); button && button->tag() == tag)
            return button;
    }
    return nullptr;
}

// Each test gets a fixture of its own and so a newly started session. If the start fails, the
// fatal assertion in SetUp keeps the test body from running on a null controller.
class MenuPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
        menu = main->menu();
        screen = main->view()->bounds().size;
    }

    // A popover opened by a command: recorded, its content given, on screen.
    std::shared_ptr<CNPopoverView> openedPopover(long tag)
    {
        // Fatal assertions need a function that returns void, so this one records the failure and
        // returns null by hand. Callers assert on the result before they use it.
        auto popover = main->popoverView();
        EXPECT_TRUE(popover);
        if (!popover)
            return nullptr;
        EXPECT_EQ(popover->tag(), tag);
        EXPECT_TRUE(popover->superview()) << "the popover is on screen";
        EXPECT_TRUE(withinScreen(*popover, screen)) << "tag " << tag;
        return popover;
    }

    // The menu finds its items by their localized title, so the English key is translated first.
    bool itemSelected(const char* title) { return menu->itemNamed(NSLocalizedString(title))->isSelected(); }

    // Declared before the driver, which is built from it: members are initialized in the order of
    // their declaration.
    MainScreenSession session { "main", 2 };
    ToolMenuDriver driver { session };
    std::shared_ptr<MainViewController_Pad> main;
    std::shared_ptr<UIRollMenu> menu;
    CGSize screen {};
};

}

TEST_F(MenuPanelsTest, IndexOpensTheIndexPanelAndItsCloseButtonLetsItGo)
{
    driver.tapItem("Index");
    auto popover = openedPopover(14);
    ASSERT_TRUE(popover);
    auto index = main->indexView();
    ASSERT_TRUE(index);
    EXPECT_EQ(popover->contentViewController()->view(), index);
    // The height follows the screen while the width is fixed: a view height of 480 gives a panel
    // of 300 x 450.
    EXPECT_EQ(popover->contentSize(), (CGSize { 300, static_cast<CGFloat>(screenGeometry.viewHeight - 30) }));
    EXPECT_FALSE(menu->isOpen()) << "the menu slides out behind the panel";
    EXPECT_GT(index->displayList().size(), 0u) << "the pins are listed";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-index.png")));

    driver.tapView(*index->closeButton());
    session.host().advance(1);
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(main->indexView()) << "the panel is remembered only while its popover is up";
    // The local pointer keeps the popover alive after the controller has let go of it, so its
    // removal from the screen can still be checked.
    EXPECT_FALSE(popover->superview());
}

TEST_F(MenuPanelsTest, NavigationOpensTheLeftPanelOnTheTabLastShown)
{
    // Sets the remembered tab to a known value; without it the first check would depend on what
    // the program starts with.
    Logic::center()->setNavState(false);
    driver.tapItem("Navigation");
    auto popover = openedPopover(123);
    ASSERT_TRUE(popover);
    auto panel = main->masterLeftSide();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->loaded());
    EXPECT_TRUE(std::dynamic_pointer_cast<MasterLeftController>(popover->contentViewController()));
    EXPECT_EQ(panel->activeSegment(), MasterLeftView::kNavTag);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-navigation.png")));

    driver.tapView(*panel->mapButton());
    EXPECT_EQ(panel->activeSegment(), MasterLeftView::kMapTag);
    EXPECT_TRUE(panel->mapView());
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-navigation-map.png")));
    driver.tapView(*panel->closeButton());
    session.host().advance(1);
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(main->masterLeftSide());

    // A fresh panel opens on the map, the tab shown last.
    driver.tapItem("Navigation");
    auto again = main->masterLeftSide();
    ASSERT_TRUE(again);
    // The old panel is still held by `panel`, so a new one cannot reuse its address and the
    // comparison really tells two objects apart.
    EXPECT_NE(again, panel);
    EXPECT_EQ(again->activeSegment(), MasterLeftView::kMapTag);
}

TEST_F(MenuPanelsTest, MixLayersCancelledOrClosedWithoutApplyGivesBackThePlainPicture)
{
    driver.goTo("Head & Neck - L2");
    // Taken after the move to the level, this is the picture that both ways of closing must bring
    // back.
    auto plain = session.host().render();

    struct Case {
        const char* name;
        bool byCancelButton;
    };
    // Both cases run in one session, so the second also shows that a cancelled mix leaves the menu
    // item ready to open the panel again.
    for (auto& c : { Case { "Cancel", true }, Case { "closed outside the panel", false } }) {
        driver.tapItem("Mix Layers");
        auto popover = openedPopover(1);
        ASSERT_TRUE(popover) << c.name;
        auto panel = main->layerView();
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(popover->contentView(), panel);
        ASSERT_TRUE(main->additionalLayer() && main->additionalLayer()->superview()) << "the next level is laid over at once";
        // Gives the laid-over level time to show before the picture is compared.
        session.host().advance(0.5);
        EXPECT_FALSE(pictureUnchanged(session, plain)) << c.name;
        if (c.byCancelButton) {
            EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-mix.png")));
            driver.tapView(*panel->cancelButton());
        } else {
            // This point lies outside the panel, so the tap closes the popover without touching
            // one of its buttons.
            session.host().tap({ 160, 20 });
        }
        session.host().advance(1);
        EXPECT_FALSE(main->popoverView()) << c.name;
        EXPECT_FALSE(itemSelected("Mix Layers")) << c.name;
        EXPECT_TRUE(main->isMasterLayer()) << c.name;
        // The controller keeps the additional layer after the panel has gone; only its place in
        // the view tree is given up, so it can still be asked for its superview.
        EXPECT_FALSE(main->additionalLayer()->superview()) << c.name;
        EXPECT_TRUE(pictureUnchanged(session, plain)) << c.name;
    }
}

TEST_F(MenuPanelsTest, MixLayersAppliedKeepsTheMixUntilTheItemIsTappedAgain)
{
    driver.goTo("Head & Neck - L2");
    auto plain = session.host().render();
    driver.tapItem("Mix Layers");
    auto panel = main->layerView();
    ASSERT_TRUE(panel);
    // Two switches are already on when the panel opens on this level, so Apply can be tapped
    // without touching a switch first.
    ASSERT_GE(std::count_if(main->switchers()->begin(), main->switchers()->end(), [](auto& s) { return s->isOn(); }), 2);
    driver.tapView(*panel->applyButton());
    EXPECT_FALSE(main->isMasterLayer());
    // An applied mix puts the additional layer at the front of the layer list, which is how the
    // test tells it from one that is merely laid over.
    EXPECT_EQ(main->layers()->front(), main->additionalLayer());

    // The question is waited for by itself so that the next two checks run while it is still
    // unanswered: the panel and its popover have to be gone by then, not only after the answer.
    ASSERT_TRUE(driver.mergeQuestion());
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(main->layerView());
    ASSERT_TRUE(driver.applyMergeQuestion());
    EXPECT_TRUE(itemSelected("Mix Layers"));
    EXPECT_FALSE(pictureUnchanged(session, plain));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-mix-applied.png")));

    // The item leaves the mix: no panel, the master picture again.
    driver.tapItem("Mix Layers");
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(itemSelected("Mix Layers"));
    EXPECT_TRUE(main->isMasterLayer());
    // Leaving an applied mix is waited for by condition and not by a fixed time, because image
    // creation may still be under way. The cheap checks stand first, so the screen is rendered
    // only once nothing is being created.
    EXPECT_TRUE(session.runUntil([&] { return session.idle() && !main->isCreatingImages() && pictureUnchanged(session, plain); }, 30));
}

// On a part the content lists without a row of its own (the demo leaves the
// base part out of the list), the user's taps on the switches and on Apply
// merge the chosen level into the part's picture.
TEST_F(MenuPanelsTest, MixLayersTappedOnThePartWithoutItsOwnRowIsApplied)
{
    driver.goTo("Head & Neck");
    auto plain = session.host().render();
    driver.tapItem("Mix Layers");
    auto panel = main->layerView();
    ASSERT_TRUE(panel);
    auto& switchers = *main->switchers();
    // With no row for the part itself, index 0 is L2 and index 1 is L3.
    ASSERT_EQ(switchers.size(), 2u) << "Head & Neck - L2 and - L3";
    EXPECT_FALSE(panel->indexOfBasePart());
    EXPECT_TRUE(switchers[0]->isOn()) << "the first level is laid over at once";

    // With every level off there is nothing to merge into the picture.
    driver.tapView(*switchers[0]);
    EXPECT_FALSE(switchers[0]->isOn());
    driver.tapView(*panel->applyButton());
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->message(), "Please select more layers.");
    EXPECT_TRUE(main->isMasterLayer());
    // The alert is dismissed in code and given time to go, so that it does not take the taps meant
    // for the switches.
    alerts.front()->dismissWithClickedButtonIndex(0, false);
    session.host().advance(0.5);

    // Both switches are off at this point. The first tap gives on/off, and the second turns L3 on
    // and L2 off again, giving off/on.
    driver.tapView(*switchers[0]);
    driver.tapView(*switchers[1]);
    EXPECT_TRUE(switchers[1]->isOn());
    EXPECT_FALSE(switchers[0]->isOn()) << "one level over the picture at a time";
    ASSERT_TRUE(main->additionalLayer());
    EXPECT_EQ(main->additionalLayer()->nameSystem(), "Head & Neck - L3");

    driver.tapView(*panel->applyButton());
    // One switch is enough here, since the part's own picture counts as the other level. With both
    // off, the same tap brought up the alert above.
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty()) << "the part's own picture is the second level";
    EXPECT_FALSE(main->isMasterLayer());
    EXPECT_EQ(main->layers()->front(), main->additionalLayer());
    ASSERT_TRUE(driver.applyMergeQuestion());
    EXPECT_TRUE(itemSelected("Mix Layers"));
    EXPECT_FALSE(pictureUnchanged(session, plain)) << "the bone shows through the skin";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-mix-applied-base.png")));
}

TEST_F(MenuPanelsTest, MixLayersWaitsWhileAPinsTitleBubbleOpens)
{
    driver.goTo("Head & Neck - L2");
    driver.openMenu();
    // The item must be enabled beforehand, so that the refusal below can be put down to the bubble
    // and not to a disabled item.
    auto mix = menu->itemNamed(NSLocalizedString("Mix Layers"));
    ASSERT_TRUE(mix && mix->isEnabled());
    Pins::center()->createBubbleOfFlag("A pin", "", "", CGPointMake(150, 200), false);
    ASSERT_TRUE(Pins::center()->pinHint()->hasRunningAnimations()) << "the bubble fades in";
    // The command is handed to the controller directly instead of through a tap, so the test does
    // not step the clock between the start of the fade and the command.
    main->rollMenuDidSelectItem(menu.get(), mix.get());
    EXPECT_FALSE(main->popoverView()) << "refused while the bubble moves";
    EXPECT_FALSE(main->layerView());
    // Half a second outlasts the bubble's fade, as the next line asserts. The same call then opens
    // the panel, so the bubble's movement was what held it back.
    session.host().advance(0.5);
    ASSERT_FALSE(Pins::center()->pinHint()->hasRunningAnimations());
    main->rollMenuDidSelectItem(menu.get(), mix.get());
    EXPECT_TRUE(openedPopover(1));
}

TEST_F(MenuPanelsTest, MoreInfoHandsTheMorePopoverOverToTheInformationPanel)
{
    driver.tapItem("More");
    auto more = openedPopover(21);
    ASSERT_TRUE(more);
    auto info = moreButton(*more, 1);
    ASSERT_TRUE(info);
    driver.tapView(*info);
    // Long enough for the More popover to leave and for the information panel to open in its
    // place.
    session.host().advance(1.5);
    EXPECT_FALSE(more->superview());
    EXPECT_FALSE(itemSelected("More"));
    // The information panel's popover carries tag 0, which tells it from the More popover with tag
    // 21.
    auto popover = openedPopover(0);
    ASSERT_TRUE(popover);
    auto panel = std::dynamic_pointer_cast<InfoViewController>(popover->contentViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(popover->contentSize(), (CGSize { 300, 450 }));
    // Checked apart from the popover, because content can reach past the frame of the view that
    // holds it.
    EXPECT_TRUE(withinScreen(*panel->viewOtherAppsButton(), screen));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-info.png")));

    driver.tapView(*panel->closeButton());
    session.host().advance(1);
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(popover->superview());
}

TEST_F(MenuPanelsTest, MoreHelpFadesTheHelpPanelInAndItsCloseButtonFadesItOut)
{
    // Set before the panel is opened, so that help has one known section with one film.
    Store::instance()->setHelpData(Array {
        Dictionary { { "section", "Getting started" }, { "files", Array { Dictionary { { "newname", "Spin the organ" }, { "url", "help/spin.mp4" } } } } },
    });
    driver.tapItem("More");
    auto more = openedPopover(21);
    ASSERT_TRUE(more);
    driver.tapView(*moreButton(*more, 2));
    auto help = main->helpView();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->superview(), main->view().get());
    // The panel covers the whole of the smaller screen, 320 x 480 points.
    EXPECT_EQ(help->frame(), (CGRect { { 0, 0 }, { 320, 480 } }));
    EXPECT_EQ(help->alpha(), 1);
    EXPECT_EQ(help->videoListContainer()->frame().origin.y, 40) << "the list has slid in";
    EXPECT_FALSE(itemSelected("More"));
    EXPECT_FALSE(main->popoverView());
    EXPECT_TRUE(main->exitMethod()) << "pins ignore taps while help is up";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-help.png")));

    auto close = help->closeButton();
    // The tap goes straight to the host and the test's own steps then bracket the fade: the panel
    // is still in place after 0.3 seconds and gone after 0.5 in all.
    session.host().tap(session.windowPoint(*close, { close->bounds().size.width / 2, close->bounds().size.height / 2 }));
    // The panel stays until its fade has finished.
    session.host().advance(0.3);
    EXPECT_TRUE(help->superview());
    session.host().advance(0.2);
    EXPECT_FALSE(help->superview());
    EXPECT_FALSE(main->helpView());
}

TEST_F(MenuPanelsTest, AHelpPanelOpenedWhileTheLastOneFadesOutStays)
{
    main->displayHelpPanel();
    session.host().advance(0.5);
    auto first = main->helpView();
    // No clock step separates hiding from showing again, so the second panel opens while the first
    // is still fading.
    main->hideHelpPanel();
    main->displayHelpPanel();
    auto second = main->helpView();
    // Both panels are held here, so different pointers mean that a new panel was made and the
    // fading one was not taken back.
    ASSERT_NE(first, second);
    // Outlasts the fade, so whatever the first panel does at its end has been done before the
    // checks.
    session.host().advance(1);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(main->helpView(), second) << "the first fade's end forgets only its own panel";
    EXPECT_TRUE(second->superview());
}

// This test and the next need the tall screen, so they start sessions of their own instead of
// using the fixture, whose session has the smaller one.
TEST(MenuPanelsTall, EveryPanelFitsTheTallScreenToo)
{
    MainScreenSession session { "main", 2, true };
    ASSERT_TRUE(session.started());
    ToolMenuDriver driver { session };
    auto main = session.controller();
    CGSize screen = main->view()->bounds().size;
    // Makes sure that the tall screen is really in use; at 480 points the checks below would only
    // repeat the other tests.
    ASSERT_EQ(screen.height, 568);
    driver.goTo("Head & Neck - L2");

    const std::pair<const char*, long> commands[] = { { "Index", 14 }, { "Navigation", 123 }, { "Mix Layers", 1 } };
    for (auto& [title, tag] : commands) {
        driver.tapItem(title);
        auto popover = main->popoverView();
        ASSERT_TRUE(popover) << title;
        EXPECT_EQ(popover->tag(), tag);
        EXPECT_TRUE(withinScreen(*popover, screen)) << title;
        // The panel is closed in code because only its fit matters here. It must be gone before
        // the next command, or the following round could look at the wrong popover.
        popover->dismissAnimated(true);
        session.host().advance(1);
        ASSERT_FALSE(main->popoverView()) << title;
    }

    driver.tapItem("More");
    // Called while the More popover is still up, so the information panel has to take its place as
    // it does after a tap on the button.
    main->displayGeneralInfo();
    session.host().advance(1.5);
    auto info = main->popoverView();
    ASSERT_TRUE(info);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(info->contentViewController()));
    EXPECT_TRUE(withinScreen(*info, screen));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-info-tall.png")));
}

TEST(MenuPanelsTall, HelpOpensOnePanelAtATimeThoughItsButtonStaysUncovered)
{
    MainScreenSession session { "main", 2, true };
    ASSERT_TRUE(session.started());
    Store::instance()->setHelpData(Array {
        Dictionary { { "section", "Getting started" }, { "files", Array { Dictionary { { "newname", "Spin the organ" }, { "url", "help/spin.mp4" } } } } },
    });
    auto main = session.controller();
    auto bar = main->infoBar();
    ASSERT_TRUE(bar);
    // Counts the help panels among the main view's direct children. The controller names just one
    // panel, so a second one lying beneath it would show up only in this count.
    auto helpPanels = [&] {
        auto& subviews = main->view()->subviews();
        return std::count_if(subviews.begin(), subviews.end(), [](auto& view) { return std::dynamic_pointer_cast<HelpView>(view) != nullptr; });
    };
    auto help = bar->helpButton();
    // The point is in the button's own coordinates and is converted for each tap. The second that
    // follows lets the panel finish opening.
    auto tapHelp = [&] {
        session.host().tap(session.windowPoint(*help, { 11, 11 }));
        session.host().advance(1);
    };
    tapHelp();
    auto panel = main->helpView();
    ASSERT_TRUE(panel);
    // The 320 x 480 panel leaves the bar's corner of the 568-point screen bare.
    CGPoint helpAt = session.windowPoint(*help, { 11, 11 });
    // Proves that the button can still be reached with the panel open. If the panel covered it,
    // the second tap would never get to the button and the count of one would show nothing.
    ASSERT_EQ(main->view()->window()->hitTest(helpAt, nullptr), help.get());
    tapHelp();
    EXPECT_EQ(helpPanels(), 1);
    // The panel must also be the same object: replacing the open one with a new one would leave
    // the count at one as well.
    EXPECT_EQ(main->helpView(), panel);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("panel-help-tall.png")));

    auto close = panel->closeButton();
    session.host().tap(session.windowPoint(*close, { close->bounds().size.width / 2, close->bounds().size.height / 2 }));
    session.host().advance(1);
    EXPECT_EQ(helpPanels(), 0) << "closing the panel leaves none behind";
    EXPECT_FALSE(main->helpView());
}
