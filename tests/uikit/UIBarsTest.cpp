/*
 * Puts toolbars, navigation bars, search bars and page controls into a headless host's window and
 * checks their layout, their state and the calls that come back. Bar items and controls report to
 * one Screen object, which serves as both action target and search delegate and logs what it hears
 * as strings. Tests compare the whole log, so a missing, extra or reordered call fails them. Where
 * a frame decides the tap point, the view must be in the window and the run loop must have run
 * first. The first responder belongs to the shared application, so the fixture clears it after a
 * test.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UISearchBarDelegate.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIToolbar.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Screen : public NSObject, public UISearchBarDelegate {
public:
    void contactAction() { log.push_back("contact"); }
    // Takes the sender, unlike contactAction, so the toolbar test covers both action signatures.
    // Logging the title proves which item was passed.
    void doneAction(UIBarButtonItem* sender) { log.push_back("done " + sender->title()); }
    void pageChanged() { log.push_back("page"); }

    void searchBarTextDidBeginEditing(UISearchBar*) override { log.push_back("begin"); }
    void searchBarTextDidEndEditing(UISearchBar*) override { log.push_back("end"); }
    void searchBar(UISearchBar*, const std::string& text) override { log.push_back("text " + text); }
    void searchBarSearchButtonClicked(UISearchBar*) override { log.push_back("search"); }
    // Does the clearing itself, because the delegate is the one that empties the bar and lets the
    // keyboard go. "cancel" is logged first so that the "end" caused by resigning comes after it.
    void searchBarCancelButtonClicked(UISearchBar* bar) override
    {
        log.push_back("cancel");
        bar->setText("");
        bar->resignFirstResponder();
    }

    std::vector<std::string> log;
};

class UIBarsTest : public ::testing::Test {
protected:
    void SetUp() override { screen = alloc_init<Screen>(); }
    void TearDown() override
    {
        // The responder lives in the shared application and would otherwise carry over into the
        // next test, where a keyboard might still be up.
        if (auto* responder = UIApplication::sharedApplication()->firstResponder())
            responder->resignFirstResponder();
        // Lets work queued by resigning run while the host still exists.
        host.runLoop();
    }

    // Declared before screen, so it is built first and destroyed last; the fixture's reference to
    // screen is dropped while the host is still there.
    HeadlessHost host;
    std::shared_ptr<Screen> screen;
};

std::shared_ptr<UIBarButtonItem> titled(const std::string& title)
{
    auto item = alloc<UIBarButtonItem>();
    item->initWithTitle(title, UIBarButtonItemStyleBordered);
    return item;
}

std::shared_ptr<UIBarButtonItem> systemItem(UIBarButtonSystemItem kind)
{
    auto item = alloc<UIBarButtonItem>();
    item->initWithBarButtonSystemItem(kind);
    return item;
}

// The items run from left to right: contact, the flexible space that takes up the slack, the
// custom spinner, done, and a fixed space 20 wide.
TEST_F(UIBarsTest, AToolbarPushesItemsApartAroundAFlexibleSpaceAndSendsTheirActions)
{
    auto bar = alloc_init<UIToolbar>(&UIToolbar::initWithFrame, CGRectMake(0, 436, 320, 44));
    bar->setBarStyle(UIBarStyleBlack);
    auto contact = titled("  Contact  ");
    contact->setTarget(screen, &Screen::contactAction);
    auto flexible = systemItem(UIBarButtonSystemItemFlexibleSpace);
    auto fixed = systemItem(UIBarButtonSystemItemFixedSpace);
    fixed->setWidth(20);
    auto done = titled("  Done  ");
    done->setTarget(screen, &Screen::doneAction);
    auto spinner = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 20, 20));
    auto custom = alloc<UIBarButtonItem>();
    custom->initWithCustomView(spinner);
    bar->setItems({ contact, flexible, custom, done, fixed });
    host.window().addSubview(bar);
    host.runLoop();

    auto contactView = contact->viewForBar(bar->barStyle(), nullptr);
    auto doneView = done->viewForBar(bar->barStyle(), nullptr);
    EXPECT_EQ(contactView->frame().origin.x, UIToolbar::kEdgeMargin);
    // Counting from the right edge: the margin, then the 20 points of the fixed space. No item gap
    // is added between done and the fixed space.
    EXPECT_EQ(CGRectGetMaxX(doneView->frame()), 320 - UIToolbar::kEdgeMargin - 20);
    // A flexible space only affects layout, so it has no view to place.
    EXPECT_FALSE(flexible->viewForBar(bar->barStyle(), nullptr));
    EXPECT_EQ(spinner->superview(), bar.get());
    EXPECT_EQ(CGRectGetMaxX(spinner->frame()) + UIToolbar::kItemGap, doneView->frame().origin.x);
    // The spinner is 20 high in a bar of 44, so centring leaves (44 - 20) / 2 = 12 above it.
    EXPECT_EQ(spinner->frame().origin.y, 12);

    // The bar spans y 436 to 480, so 458 is its middle. Tapping done before contact makes the log
    // order differ from the item order.
    host.tap({ CGRectGetMidX(doneView->frame()), 458 });
    host.tap({ CGRectGetMidX(contactView->frame()), 458 });
    // The title keeps its padding: "done " followed by "  Done  " gives three spaces in the
    // middle.
    EXPECT_EQ(screen->log, (std::vector<std::string> { "done   Done  ", "contact" }));
    // A target that has gone gets nothing, and nothing breaks.
    screen.reset();
    // Nothing is compared after this tap; getting through it without a crash is the check.
    host.tap({ CGRectGetMidX(doneView->frame()), 458 });
}

TEST_F(UIBarsTest, ANavigationBarShowsItsTopItem)
{
    auto bar = alloc_init<UINavigationBar>(&UINavigationBar::initWithFrame, CGRectMake(0, 0, 320, 44));
    bar->setBarStyle(UIBarStyleBlack);
    auto first = alloc_init<UINavigationItem>(&UINavigationItem::initWithTitle, std::string("Products"));
    bar->pushNavigationItem(first, false);
    auto second = alloc_init<UINavigationItem>(&UINavigationItem::initWithTitle, std::string("Details"));
    auto back = titled("Back");
    second->setLeftBarButtonItem(back);
    bar->pushNavigationItem(second, false);
    host.window().addSubview(bar);
    host.runLoop();
    EXPECT_EQ(bar->titleLabel()->text(), "Details");
    EXPECT_EQ(back->viewForBar(bar->barStyle(), nullptr)->superview(), bar.get());
    // The title is centred on the whole bar, 320 / 2 = 160, even though a left button takes up
    // room on one side.
    EXPECT_EQ(CGRectGetMidX(bar->titleLabel()->frame()), 160);
    EXPECT_EQ(bar->popNavigationItemAnimated(false), second);
    // Read without another run of the loop, so the pop has to update the title and remove the old
    // item's button before it returns.
    EXPECT_EQ(bar->titleLabel()->text(), "Products");
    EXPECT_EQ(back->viewForBar(bar->barStyle(), nullptr)->superview(), nullptr);
}

TEST_F(UIBarsTest, ASearchBarReportsTypingSearchAndCancelToItsDelegate)
{
    auto search = alloc_init<UISearchBar>(&UISearchBar::initWithFrame, CGRectMake(0, 0, 320, 44));
    search->setDelegate(screen);
    search->setPlaceholder("Search");
    search->setShowsCancelButton(true);
    search->textInputTraits().setAutocorrectionType(UITextAutocorrectionTypeNo);
    host.window().addSubview(search);
    host.runLoop();
    host.tap({ 100, 22 });
    ASSERT_TRUE(search->isFirstResponder());
    // Each letter reports the whole text so far, "h" and then "he". The newline is reported as a
    // search and is not added to the text.
    UIKeyboard::typeText("he\n");
    EXPECT_TRUE(search->isFirstResponder()); // search keeps the keyboard until the delegate says
    EXPECT_EQ(search->text(), "he");
    host.tap({ CGRectGetMidX(search->cancelButton()->frame()), 22 });
    host.runLoop();
    // There is no "text " entry after "cancel": the delegate's own setText is not reported back to
    // it.
    EXPECT_EQ(screen->log, (std::vector<std::string> { "begin", "text h", "text he", "search", "cancel", "end" }));
    EXPECT_EQ(search->text(), "");
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(UIBarsTest, APageControlStepsOnePageTowardsTheTappedSide)
{
    auto pages = alloc_init<UIPageControl>(&UIPageControl::initWithFrame, CGRectMake(60, 200, 200, 36));
    pages->setNumberOfPages(3);
    pages->addTarget(screen, &Screen::pageChanged, UIControlEventValueChanged);
    host.window().addSubview(pages);
    // The control spans x 60 to 260, so 250 lies right of its middle at 160 and 70 lies left. The
    // page goes 0, 1, 2 and then stays at 2.
    host.tap({ 250, 218 });
    host.tap({ 250, 218 });
    host.tap({ 250, 218 }); // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    host.tap({ 70, 218 });
    EXPECT_EQ(pages->currentPage(), 1);
    // Four taps but three entries, since the tap on the last page changed nothing and sends no
    // event.
    EXPECT_EQ(screen->log, (std::vector<std::string> { "page", "page", "page" }));
    // Of three pages the last index is 2, so 7 is brought down to 2.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
    // Reducing the count also pulls the current page back into range, from 2 to 0.
    EXPECT_EQ(pages->currentPage(), 0);
}

} // namespace
