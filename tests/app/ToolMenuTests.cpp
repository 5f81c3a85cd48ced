// The tool menu on the main screen of the reduced demo bundle, on the virtual
// clock: the ear slides it in and out, its enable table by part and state,
// the scalpel steps, the I/O map, and what each command shows.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "SamePicture.h"
#include "ToolMenuDriver.h"

#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "quiz/QuizView.h"
#include "app/UIRollMenu.h"
#include "app/UIRollMenuItem.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "kit/toolbar/CVTBar.h"
#include "kit/toolbar/VTBarItem.h"
#include "platform/foundation/NSBundle.h"
#include "kit/controls/UICustomSwitch.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CustomPinView.h"
#include "platform/foundation/PropertyList.h"
#include "support/BundleCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>


namespace {

const std::vector<std::string> kItemTitles { "Add Layer", "Remove Layer", "Mix Layers", "Pins", "Quiz", "Share", "Video", "Pen", "I/O Map", "Navigation", "Index", "More" };

std::string enabledRow(UIRollMenu& menu)
{
    std::string row;
    for (auto& item : menu.menuItems())
        row += item->isEnabled() ? '1' : '0';
    return row;
}

class ToolMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
        menu = main->menu();
    }

    void goTo(const std::string& header) { driver.goTo(header); }
    void tapView(UIView& view) { driver.tapView(view); }
    void openMenu() { driver.openMenu(); }
    void tapItem(const char* title) { driver.tapItem(title); }
    bool settled() { return driver.settled(); }

    MainScreenSession session { "main", 2 };
    ToolMenuDriver driver { session };
    std::shared_ptr<MainViewController_Pad> main;
    std::shared_ptr<UIRollMenu> menu;
};

}

TEST_F(ToolMenuTest, TheEarSlidesThePanelInAndOutWithTwelveItemsInTwoColumns)
{
    ASSERT_EQ(menu->menuItems().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        auto frame = menu->menuItems()[i]->frame();
        EXPECT_EQ(frame.origin.x, i < 6 ? 24 : 82) << kItemTitles[i];
        EXPECT_EQ(frame.origin.y, 24 + 48 * (i % 6)) << kItemTitles[i];
    }
    EXPECT_FALSE(menu->isOpen());
    auto closed = menu->frame();
    openMenu();
    EXPECT_EQ(menu->frame().origin.x, 190);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("menu-open.png")));
    tapView(*menu->openControll());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(menu->frame(), closed);

    // Hiding the panel hides the ear with it.
    main->setMenuHidden(true);
    session.host().advance(0.3);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_TRUE(menu->openControll()->isHidden());
    main->setMenuHidden(false);
    EXPECT_FALSE(menu->openControll()->isHidden());
}

TEST_F(ToolMenuTest, TheOpenPanelsBackgroundLiesUnderBothColumnsAndWithinItsFrame)
{
    auto& host = session.host();
    auto closed = host.render();
    openMenu();
    auto open = host.render();
    const CGFloat scale = host.scale();
    auto pixel = [scale](const CGImageRef& screen, CGPoint p) { return screen->pixelAt(static_cast<size_t>(p.x * scale), static_cast<size_t>(p.y * scale)); };

    // Beside the first column, between the columns and beside the second.
    for (CGPoint inside : { CGPoint { 200, 105 }, CGPoint { 267, 105 }, CGPoint { 315, 250 }, CGPoint { 200, 400 }, CGPoint { 315, 400 } }) {
        auto p = pixel(open, inside);
        EXPECT_NE(p, pixel(closed, inside)) << inside.x << ", " << inside.y;
        EXPECT_TRUE(p.red < 70 && p.green < 70 && p.blue < 70) << inside.x << ", " << inside.y << ": the dark panel";
    }
    // Over the breadcrumb bar's row, between it and the panel, and below the
    // panel where the hints switch sits, the screen stays as it was.
    for (CGPoint outside : { CGPoint { 270, 20 }, CGPoint { 270, 60 }, CGPoint { 270, 420 }, CGPoint { 210, 440 } })
        EXPECT_EQ(pixel(open, outside), pixel(closed, outside)) << outside.x << ", " << outside.y;
    EXPECT_FALSE(CGRectIntersectsRect(main->hintSwitcher()->frame(), menu->convertRectToView(menu->bounds(), main->view().get())));
}

TEST_F(ToolMenuTest, TheEnableTableFollowsThePartAndItsState)
{
    struct Row {
        const char* part;
        bool ioMapShown;
        const char* expected; // items in menu order, 1 = enabled
    };
    // Add Layer, Remove Layer, Mix Layers, Pins, Quiz, Share, Video, Pen, I/O Map, Navigation, Index, More
    const Row rows[] = {
        { "Body", false, "000111110111" },
        { "Trunk", false, "000111111111" },
        // An I/O map layer deeper down counts as the part's own.
        { "Upper Leg", false, "011111111111" },
        { "Upper Leg - L2", false, "111111111111" },
        // The coloured layer shows no pins, and mixing waits for the plain layers.
        { "Upper Leg - L2", true, "110011111111" },
    };
    for (auto& row : rows) {
        if (currentHeader() != row.part)
            goTo(row.part);
        if (row.ioMapShown && !main->mainView()->isColored()) {
            main->pressColoredOnVTBar();
            ASSERT_TRUE(settled());
            session.host().advance(1);
        }
        main->updateMenu();
        EXPECT_EQ(enabledRow(*menu), row.expected) << row.part << (row.ioMapShown ? " with the I/O map" : "");
    }
}

TEST_F(ToolMenuTest, AddLayerThenRemoveLayerReturnsToTheSamePicture)
{
    goTo("Upper Leg - L2");
    auto before = main->layers()->back()->image();
    tapItem("Add Layer");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg"; }, 10)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(main->isScalpel());
    EXPECT_TRUE(menu->isUserInteractionEnabled()) << "the step has given the menu its touches back";
    EXPECT_EQ(main->cNavigationBar()->lastItem()->title(), "Upper Leg");
    session.host().advance(1);

    tapItem("Remove Layer");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg - L2"; }, 10)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), before));
    EXPECT_EQ(main->cNavigationBar()->lastItem()->title(), "Upper Leg - L2");
}

TEST_F(ToolMenuTest, ARefusedAddLayerChangesNothing)
{
    // At the top part the grandparent is no part: the step is refused before
    // the menu, the mix item or the scalpel change.
    auto mix = menu->itemNamed(NSLocalizedString("Mix Layers"));
    mix->setSelected(true);
    auto add = menu->itemNamed(NSLocalizedString("Add Layer"));
    main->rollMenuDidSelectItem(menu.get(), add.get());
    EXPECT_TRUE(mix->isSelected());
    EXPECT_TRUE(menu->isUserInteractionEnabled());
    EXPECT_FALSE(main->isScalpel());
    EXPECT_FALSE(main->scalpelPart());
}

TEST_F(ToolMenuTest, TheIOMapTogglesOnAndOffBackToThePlainPicture)
{
    goTo("Upper Leg - L2");
    auto plain = main->layers()->back()->image();
    tapItem("I/O Map");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(main->mainView()->isColored());
    EXPECT_EQ(MainManager::center()->coloredPart()->header().value_or(""), "Upper Leg - L2 Colored");
    EXPECT_FALSE(samePicture(main->layers()->back()->image(), plain));
    EXPECT_TRUE(menu->itemNamed("I/O Map")->isSelected());
    session.host().advance(1);

    tapItem("I/O Map");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(main->mainView()->isColored());
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), plain));
    EXPECT_FALSE(menu->itemNamed("I/O Map")->isSelected());
}

TEST_F(ToolMenuTest, CommandsShowTheirScreensAndNeverAnEmptyPopover)
{
    // Share: the share sheet with the captioned picture; its end unselects the item.
    tapItem("Share");
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(main->shareSheet());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(menu->itemNamed(NSLocalizedString("Share"))->isSelected());
    sheet->cancel();
    session.host().advance(0.5);
    EXPECT_FALSE(menu->itemNamed(NSLocalizedString("Share"))->isSelected());
    EXPECT_FALSE(main->shareSheet());

    // More: a popover with its three buttons; settings closes it.
    tapItem("More");
    auto popover = main->popoverView();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->tag(), 21);
    std::vector<std::string> buttons;
    auto* content = popover->contentViewController()->view().get();
    for (auto& child : content->subviews()) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(child))
            buttons.push_back(button->titleLabel()->text());
    }
    EXPECT_EQ(buttons, (std::vector<std::string> { "Settings", "Info", "Help" }));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("menu-more.png")));
    main->displaySettings();
    session.host().advance(1);
    // "More" hands over to the pin settings.
    ASSERT_TRUE(main->popoverView());
    EXPECT_EQ(main->popoverView()->tag(), 122);
    EXPECT_FALSE(menu->itemNamed(NSLocalizedString("More"))->isSelected());
    main->popoverView()->dismissAnimated(false);
    session.host().advance(1);

    // A title that no command knows.
    auto stray = alloc_init<UIRollMenuItem>(&UIRollMenuItem::initWithImage, UIImageRef {}, std::string("Stray"), CGRect { { 0, 0 }, { 38, 38 } });
    main->rollMenuDidSelectItem(menu.get(), stray.get());
    session.host().advance(0.5);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "Error");
    EXPECT_EQ(alerts.front()->message(), "Handler for Stray isn't exist!");
    alerts.front()->tapButtonAtIndex(0);
    session.host().advance(0.5);

    // The quiz opens its set-up page.
    tapItem("Quiz");
    EXPECT_TRUE(main->popoverView());
    EXPECT_TRUE(main->quizView());
}

TEST_F(ToolMenuTest, AToggleKeepsItsTintAfterTheFingerLiftsAndAPlainItemDoesNot)
{
    auto pins = menu->itemNamed(NSLocalizedString("Pins"));
    pins->setHighlighted(true);
    pins->setHighlighted(false);
    EXPECT_TRUE(pins->showsTint());
    auto quiz = menu->itemNamed(NSLocalizedString("Quiz"));
    quiz->setHighlighted(true);
    EXPECT_TRUE(quiz->showsTint());
    quiz->setHighlighted(false);
    EXPECT_FALSE(quiz->showsTint());
}

TEST_F(ToolMenuTest, ADisabledItemKeepsItsDimLookThroughATapAndAnEnabledOneDimsWhilePressed)
{
    auto& host = session.host();
    openMenu();
    auto press = [&](UIView& item) {
        setLastTrackingBeginTime(0);
        host.touchDown(session.windowPoint(item, { 19, 19 }));
        host.advance(0.2);
    };

    // "Add Layer" is off on the whole organ.
    auto disabled = menu->itemNamed(NSLocalizedString("Add Layer"));
    ASSERT_FALSE(disabled->isEnabled());
    ASSERT_FLOAT_EQ(disabled->alpha(), 0.2f);
    press(*disabled);
    EXPECT_FLOAT_EQ(disabled->alpha(), 0.2f);
    EXPECT_FALSE(disabled->showsTint());
    host.touchUp();
    host.advance(0.6);
    EXPECT_FLOAT_EQ(disabled->alpha(), 0.2f) << "a tapped disabled item must not look enabled";
    EXPECT_FALSE(disabled->showsTint());

    auto enabled = menu->itemNamed(NSLocalizedString("Quiz"));
    press(*enabled);
    EXPECT_FLOAT_EQ(enabled->alpha(), 0.8f);
    host.touchCancel();
    host.advance(0.2);
    EXPECT_FLOAT_EQ(enabled->alpha(), 1.0f);
}

// A vertical tool bar aimed at the screen: each tile runs its tool as the
// menu's item of that tool does, and only when the menu would offer it.
TEST_F(ToolMenuTest, AToolBarAimedAtTheScreenRunsTheToolOfEachTile)
{
    auto bar = alloc_init<CVTBar>(&CVTBar::initWithItemsTitles,
        std::vector<std::string> { "Scalpel", "Restore", "Mix", "Pins", "Movies", "Pen", "I/O map" }, std::vector<std::string> {});
    main->view()->addSubview(bar);
    bar->updatePosition(true);
    bar->setTarget(main);
    bar->setAction(&MainViewController_Pad::selectVTBarItem);
    auto tile = [&](VTBarItemType type) -> VTBarItem& { return *bar->items().at(type); };

    // On a part that is no layer the step up is greyed out in the menu: its
    // tile leaves the part where it is, never walking up to the parent.
    goTo("Upper Leg");
    tapView(tile(kVTBarItemRestoreLayer));
    ASSERT_TRUE(settled());
    EXPECT_EQ(currentHeader(), "Upper Leg");

    // The scalpel goes one layer in and the restore tile one back out.
    tapView(tile(kVTBarItemScalpel));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg - L2"; }, 10)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    session.host().advance(1);
    tapView(tile(kVTBarItemRestoreLayer));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg"; }, 10)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    session.host().advance(1);

    tapView(tile(kVTBarItemPins));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(main->isDisplayPins());
    tapView(tile(kVTBarItemPins));
    EXPECT_FALSE(main->isDisplayPins());

    tapView(tile(kVTBarItemIOMap));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(main->mainView()->isColored());
    session.host().advance(1);
    tapView(tile(kVTBarItemIOMap));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(main->mainView()->isColored());

    // The pen follows the tile's kept highlight: a tap clears it, so a tap
    // leaves the pen off; on while the bar keeps the tile lit.
    tapView(tile(kVTBarItemPen));
    EXPECT_FALSE(main->penView());
    EXPECT_TRUE(main->view()->isUserInteractionEnabled()) << "the screen hears again once the tile is let go";
    bar->highlightButton(kVTBarItemPen);
    main->selectVTBarItem(&tile(kVTBarItemPen));
    EXPECT_TRUE(main->penView());
    main->selectVTBarItem(&tile(kVTBarItemPen));
    EXPECT_TRUE(main->penView()) << "the pen is already as the tile asks";
    bar->unhighlightButton(kVTBarItemPen);
    main->selectVTBarItem(&tile(kVTBarItemPen));
    EXPECT_FALSE(main->penView());
}

// The closed panel shows the ear's tab at the screen's right edge, where the
// right neighbour button also stands: the drawn tab ends above the button
// and holds the ear's arrow.
TEST(ToolMenuEar, TheTabLiesClearOfTheRightNeighbourAndHoldsTheArrow)
{
    for (bool tall : { false, true }) {
        SCOPED_TRACE(tall ? "568" : "480");
        MainScreenSession session { "main", 2, tall };
        ASSERT_TRUE(session.started());
        ToolMenuDriver driver(session);
        driver.goTo("Trunk");
        auto main = session.controller();
        auto& menu = *main->menu();
        ASSERT_FALSE(menu.isOpen());

        auto& back = *menu.background();
        const CGImage& pixels = *back.image()->CGImage();
        const CGFloat perPoint = pixels.width() / back.image()->size().width;
        CGSize picture = back.image()->size();
        CGPoint origin { (back.bounds().size.width - picture.width) / 2, (back.bounds().size.height - picture.height) / 2 };
        // The tab is what the picture draws left of the panel's own edge.
        const CGFloat tabWidth = -back.frame().origin.x;
        std::optional<CGFloat> top, bottom;
        for (size_t y = 0; y < pixels.height(); ++y)
            for (size_t x = 0; x < static_cast<size_t>(tabWidth * perPoint); ++x)
                if (pixels.pixelAt(x, y).alpha > 0) {
                    top = std::min(top.value_or(y / perPoint), y / perPoint);
                    bottom = std::max(bottom.value_or(0), (y + 1) / perPoint);
                }
        ASSERT_TRUE(top && bottom);
        CGRect tab = back.convertRectToView(CGRectMake(origin.x, origin.y + *top, tabWidth, *bottom - *top), nullptr);
        CGRect arrow = menu.arrow()->convertRectToView(menu.arrow()->bounds(), nullptr);
        EXPECT_TRUE(CGRectContainsRect(tab, arrow));

        UIView* right = nullptr;
        for (auto& button : *TransitionCenter::instance()->neighboringParts())
            if (button->tag() == 4)
                right = button.get();
        ASSERT_TRUE(right) << "Trunk has a neighbour on the right";
        CGRect neighbour = right->convertRectToView(right->bounds(), nullptr);
        EXPECT_FALSE(CGRectIntersectsRect(tab, neighbour)) << "the tab ends at " << CGRectGetMaxY(tab) << ", the button starts at " << CGRectGetMinY(neighbour);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("menu-ear-and-neighbour-") + (tall ? "568" : "480") + ".png")));
    }
}

TEST_F(ToolMenuTest, TheUserPinPopoverStaysInFrontOfTheMenuAsItSlides)
{
    main->displayCustomPinPopover();
    auto popover = main->customPinPopover();
    auto handle = main->customPin();
    ASSERT_TRUE(popover && handle);
    auto& parent = *menu->superview();
    auto order = [&](UIView* view) {
        auto& subviews = parent.subviews();
        return std::find_if(subviews.begin(), subviews.end(), [view](auto& sub) { return sub.get() == view; }) - subviews.begin();
    };
    ASSERT_EQ(popover->superview(), &parent);
    auto expectInFront = [&](const char* step) {
        EXPECT_GT(order(popover.get()), order(menu.get())) << step;
        EXPECT_GT(order(handle.get()), order(popover.get())) << step;
    };
    tapView(*menu->openControll());
    ASSERT_TRUE(menu->isOpen());
    expectInFront("opened");
    main->bringMenuToFront();
    expectInFront("menu brought to the front");
    tapView(*menu->openControll());
    ASSERT_FALSE(menu->isOpen());
    expectInFront("closed");
}

// On the demo's Head & Neck the scalpel can only go in at the outer part and
// only out at the innermost layer; a content that reverses the scalpel swaps
// which item carries which rule and which command, the pictures staying put.
TEST(ToolMenuScalpelItems, TheyFollowTheLayerStepsAndTradeRulesWhenTheContentReversesThem)
{
    struct Case {
        const char* bundle;
        const char* part;
        const char* addRemove; // "Add Layer" and "Remove Layer" enabled
    } cases[] {
        { "main", "Head & Neck", "01" },
        { "main", "Head & Neck - L2", "11" },
        { "main", "Head & Neck - L3", "10" },
        { "main-reversed", "Head & Neck", "10" },
        { "main-reversed", "Head & Neck - L3", "01" },
    };
    std::string bundle;
    std::unique_ptr<MainScreenSession> session;
    std::unique_ptr<ToolMenuDriver> driver;
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.bundle) + " " + c.part);
        if (bundle != c.bundle) {
            driver.reset();
            session.reset();
            session = std::make_unique<MainScreenSession>(c.bundle);
            ASSERT_TRUE(session->started());
            driver = std::make_unique<ToolMenuDriver>(*session);
            bundle = c.bundle;
        }
        driver->goTo(c.part);
        auto main = session->controller();
        main->updateMenu();
        auto& menu = *main->menu();
        std::string row;
        row += menu.itemNamed(NSLocalizedString("Add Layer"))->isEnabled() ? '1' : '0';
        row += menu.itemNamed(NSLocalizedString("Remove Layer"))->isEnabled() ? '1' : '0';
        EXPECT_EQ(row, c.addRemove);
    }
    // Reversed, "Add Layer" at the outer part goes one layer in.
    driver->goTo("Head & Neck");
    driver->tapItem("Add Layer");
    EXPECT_TRUE(session->runUntil([&] { return currentHeader() == "Head & Neck - L2"; }, 10)) << "stopped at " << currentHeader();
}

// Items are found by their titles as the strings table gives them: with a
// table that names the "Video" item otherwise, a movie marks that item while
// it plays and unmarks it when it ends.
TEST(ToolMenuLocalizedTitles, AMovieMarksTheVideoItemUnderItsLocalizedTitle)
{
    BundleCopy bundle;
    auto strings = bundle.file("en.lproj/Localizable.strings");
    auto table = PropertyList::dictionaryWithContentsOfFile(strings);
    ASSERT_TRUE(table);
    table->set("Video", "Films");
    ASSERT_TRUE(PropertyList::write(*table, strings));

    MainScreenSession session(bundle.path());
    ASSERT_TRUE(session.started());
    ToolMenuDriver driver(session);
    auto main = session.controller();
    auto item = main->menu()->itemNamed("Films");
    ASSERT_TRUE(item) << "the item carries the table's title";
    ASSERT_TRUE(driver.chooseMovie("Movie 2"));
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 10));
    EXPECT_TRUE(item->isSelected());
    main->stopPlayMovie(nullptr);
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && !main->isPlayingMovie(); }, 5));
    EXPECT_FALSE(item->isSelected());
}
