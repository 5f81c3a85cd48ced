// The "Nav" tab of the navigation panel on the reduced demo bundles, on the
// virtual clock: the thumbnails of the current part's views, made once on the
// store's queue and read back from the caches; a chosen thumbnail turning the
// organ to its view; presses that overlap; the body figure's rectangle
// dropped on a part.

#include "PanelTestSupport.h"
#include "app/SamePicture.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/FramePictures.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"
#include "panels/CUIImageViewSpec.h"
#include "panels/MasterLeftView.h"
#include "panels/ThumbImageView.h"
#include "panels/ThumbnailCache.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Presses the tab's button only if the panel has no such view yet, so a second call does not press
// again. The result is null when there is still no view or it is of another class, which is why
// callers assert on it.
std::shared_ptr<CNQuickNavigation> navTab(const OpenNavigation& open)
{
    if (!open.panel->quickNavigationView() && open.panel->navButton())
        open.panel->navButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    return std::dynamic_pointer_cast<CNQuickNavigation>(open.panel->quickNavigationView());
}

// One missing picture is enough for false. With no buttons at all the answer is true, so a test
// that relies on it has to know that buttons exist.
bool thumbnailsShown(const CNQuickNavigation& tab)
{
    for (auto& button : tab.shownButtons()) {
        if (!button->viewImage()->image())
            return false;
    }
    return true;
}

size_t cachedThumbnails()
{
    // The iterator below throws on a folder that does not exist, and before the first thumbnail is
    // written there may be none. Zero is the right count then.
    if (!std::filesystem::is_directory(thumbnailFolder()))
        return 0;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(thumbnailFolder()), std::filesystem::directory_iterator()));
}

// The picture the screen should end up with, loaded straight from the bundle and not through the
// panel. It is null when the shown part has no view of that name.
UIImageRef bundlePictureOfView(const std::string& header)
{
    auto view = Logic::center()->viewOfShownPart(header);
    return view ? UIImage::imageWithContentsOfFile(FramePictures::resourcesDirectory() + "/" + view->getSrc().value_or("")) : nullptr;
}

// Dismisses without animation, gives the screen a second to finish, then drops the test's own
// references. Without the last step the old panel would stay alive beside the one opened next.
void closePanel(MainScreenSession& session, OpenNavigation& open)
{
    open.popover->dismissAnimated(false);
    session.host().advance(1);
    open = {};
}

// The header must match exactly; null means that no shown button carries it.
std::shared_ptr<CNViewButton> buttonFor(const CNQuickNavigation& tab, const std::string& header)
{
    for (auto& button : tab.shownButtons()) {
        if (button->viewHeader() == header)
            return button;
    }
    return nullptr;
}

}

// Runs the panel twice in one session: the first opening fills the caches, the second must be
// served from them. The file count is compared with the number of views, so it holds only if the
// thumbnail folder has no other entries when the test starts.
TEST(QuickNavigation, ThumbnailsAreMadeOnceAndReadBackFromTheCachesOnTheNextOpening)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto open = openNavigation(session);
    auto tab = navTab(open);
    ASSERT_TRUE(tab);
    session.host().advance(1);

    // Anterior's grid: the four main views and the anterior views that are on
    // and are no scans.
    std::vector<std::string> headers;
    for (auto& button : tab->shownButtons())
        headers.push_back(button->viewHeader());
    EXPECT_EQ(headers.front(), "Anterior");
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Posterior"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "Ant. Cross Section (Left)"), headers.end());
    for (auto& header : headers)
        EXPECT_EQ(header.find("Scan"), std::string::npos) << header;
    ASSERT_TRUE(tab->selectedButton());
    EXPECT_EQ(tab->selectedButton()->viewHeader(), "Anterior");
    // Three buttons make a page and a started page counts in full: 6 views give 2 pages, 7 give (7
    // + 2) / 3 = 3.
    EXPECT_EQ(tab->viewsPagesControl()->numberOfPages(), static_cast<long>((headers.size() + 2) / 3));

    // Only the row on screen asks for thumbnails; scrolling brings the rest.
    // The limits are generous: the sanitized decode is slow on a busy machine.
    ASSERT_TRUE(session.runUntil([&] { return Store::instance()->queue()->operationCount() == 0 && tab->shownButtons()[0]->viewImage()->image(); }, 120));
    auto container = tab->viewsContainer();
    // Starts at the second row because the first has just been waited for. With content three rows
    // high the offsets are one and two row heights; the loop ends before an offset that would show
    // nothing.
    for (CGFloat y = CNQuickNavigation::kRowHeight; y < container->contentSize().height; y += CNQuickNavigation::kRowHeight) {
        container->setContentOffset({ 0, y });
        // The queue is drained before the next scroll, so each row's thumbnails are finished while
        // that row is still on screen.
        ASSERT_TRUE(session.runUntil([&] { return Store::instance()->queue()->operationCount() == 0; }, 120));
    }
    // An empty queue only says that the work is done, not that the buttons have their pictures;
    // the extra half second leaves time for that.
    session.host().advance(0.5);
    EXPECT_TRUE(thumbnailsShown(*tab));
    auto made = cachedThumbnails();
    EXPECT_EQ(made, headers.size()) << "one file per view";
    auto first = thumbnailPathForSource(tab->shownButtons()[0]->viewImage()->pathOfImage());
    // Kept for the end of the test: a thumbnail written again under the same name would leave the
    // file count unchanged and show up only in its time.
    auto written = std::filesystem::last_write_time(first);
    auto thumb = UIImage::imageWithContentsOfFile(first);
    ASSERT_TRUE(thumb);
    EXPECT_NEAR(thumb->size().width, 80, 0.5);
    EXPECT_NEAR(thumb->size().height, 105, 1);
    session.host().writePNG(panelOutputFile("quicknav-thumbnails.png"));
    closePanel(session, open);

    // The next opening reads the files: no indicator, no operation, no new file.
    open = openNavigation(session);
    tab = navTab(open);
    ASSERT_TRUE(tab);
    // The loop is run without a call to advance the clock, so a picture that needed waiting for
    // would be missing in the checks below.
    session.host().runLoop();
    auto button = tab->shownButtons()[0];
    EXPECT_TRUE(button->viewImage()->image()) << "shown at once";
    EXPECT_FALSE(button->viewImage()->op());
    // Either no indicator was ever made or it has been taken off its parent; both mean that the
    // user sees none.
    EXPECT_TRUE(!button->viewImage()->activity() || !button->viewImage()->activity()->superview());
    EXPECT_EQ(Store::instance()->queue()->operationCount(), 0u);
    EXPECT_EQ(cachedThumbnails(), made);
    // Together with the equal count this shows that the second opening neither added a file nor
    // rewrote the first one.
    EXPECT_EQ(std::filesystem::last_write_time(first), written);
}

TEST(QuickNavigation, AChosenThumbnailTurnsTheOrganToItsViewOnBothBundles)
{
    struct Case {
        const char* bundle;
        const char* view;
    } cases[] { { "main", "Lateral" }, { "main", "Ant. Superior" }, { "area-quicknav", "Posterior" } };
    // Each case starts its own session, so a turn made in one case cannot be the starting view of
    // the next.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.bundle) + " " + c.view);
        MainScreenSession session(c.bundle);
        ASSERT_TRUE(session.started());
        auto open = openNavigation(session);
        auto tab = navTab(open);
        ASSERT_TRUE(tab);
        session.host().advance(1);
        auto button = buttonFor(*tab, c.view);
        ASSERT_TRUE(button);
        // The button's row is brought on screen as a user would scroll to it.
        tab->viewsContainer()->setContentOffset({ 0, button->frame().origin.y });
        // Lets the scroll settle before the button's middle is converted to window points; a point
        // taken earlier could miss the button.
        session.host().advance(0.5);
        auto size = button->bounds().size;
        session.host().tap(session.windowPoint(*button, { size.width / 2, size.height / 2 }));
        // Both conditions are needed: the name tells which view was reached, idleness that the
        // turn is over. The picture is compared only after that.
        ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == c.view && session.idle(); }, 30));
        session.host().advance(1);
        // A press takes the touches away from the main view, so a finished choice has to have
        // given them back.
        EXPECT_TRUE(session.controller()->view()->isUserInteractionEnabled());
        EXPECT_FALSE(open.popover->superview()) << "the choice closes the panel";
        EXPECT_TRUE(samePicture(session.controller()->animationView()->image(), bundlePictureOfView(c.view)));
        session.host().writePNG(panelOutputFile(std::string("quicknav-") + c.bundle + "-" + c.view + ".png"));
    }
}

// Calls the tab's press handlers directly to nest two presses: first down, second down, second
// cancelled, first cancelled. The main view must be untouchable while presses are open and
// touchable again once the last one is gone, with the count back at zero.
TEST(QuickNavigation, OverlappingPressesGiveThePictureItsTouchesBack)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto open = openNavigation(session);
    auto tab = navTab(open);
    ASSERT_TRUE(tab);
    auto shown = tab->shownButtons();
    ASSERT_GE(shown.size(), 2u);
    tab->touchDownButton(shown[0].get());
    tab->touchDownButton(shown[1].get());
    EXPECT_FALSE(main->view()->isUserInteractionEnabled());
    tab->cancelSelectView(shown[1].get());
    tab->cancelSelectView(shown[0].get());
    EXPECT_TRUE(main->view()->isUserInteractionEnabled());
    EXPECT_EQ(tab->countSelectionView(), 0);
    // The flag must fall with the last press; a leftover would suggest that the tab still holds
    // the main view's touches.
    EXPECT_FALSE(tab->uDisabledFromHere());
}

// A press made while the spinner turns is put off and tried again at intervals. Here the spinner
// is never stopped, so the tries have to run out, leaving the view as it was and the touches
// returned.
TEST(QuickNavigation, APressWhileTheSpinnerTurnsIsRetriedABoundedNumberOfTimes)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto open = openNavigation(session);
    auto tab = navTab(open);
    ASSERT_TRUE(tab);
    session.host().advance(1);
    auto lateral = buttonFor(*tab, "Lateral");
    ASSERT_TRUE(lateral);
    // A spinner nobody stops: the press waits, then gives up.
    tab->spinStart();
    session.host().advance(0.5);
    // Down and then select is the order of a real press; the first call takes the touches whose
    // return is checked at the end.
    tab->touchDownButton(lateral.get());
    tab->selectView(lateral.get());
    // Two intervals more than the permitted tries, so the last one is certainly past: a limit of
    // 10 would mean waiting 12 intervals.
    session.host().advance(CNQuickNavigation::kRetryInterval * (CNQuickNavigation::kMaxRetries + 2));
    EXPECT_EQ(Logic::center()->currentExactView(), "Anterior");
    EXPECT_TRUE(main->view()->isUserInteractionEnabled());
}

// Taps the middle of a part's area on the body figure and expects the screen to go to that part.
// The target is looked up in the bundle's own data, so the test names no part itself.
TEST(QuickNavigation, TheFiguresRectangleDroppedOnAPartTakesTheScreenThere)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto open = openNavigation(session);
    auto tab = navTab(open);
    ASSERT_TRUE(tab);
    session.host().advance(1);
    auto figure = tab->quickImage();
    auto rect = tab->imgRect();
    EXPECT_EQ(figure->alpha(), 1);
    EXPECT_TRUE(figure->image());

    // A part of the anterior figure below the whole organ's children.
    auto& areas = *Store::instance()->arrayOfMainPartNavigation()[0].asDictionary();
    std::string target;
    CGRect area {};
    // Takes the first entry that is a known part, lies at level 2 or deeper and is more than 10
    // points wide and high. A smaller area would make the middle a poor target for a tap.
    for (auto& [header, value] : areas) {
        auto part = MainManager::center()->getPartWithName(header, nullptr);
        auto r = CGRectFromString(value.stringValue());
        if (part && Store::getLevelOfPart(part) >= 2 && r.size.width > 10 && r.size.height > 10) {
            target = header;
            area = r;
            break;
        }
    }
    // If the bundle offers no such part the test stops here, since an empty area would send the
    // tap to the figure's corner.
    ASSERT_FALSE(target.empty());
    auto origin = figure->frame().origin;
    // Areas are measured from the figure's corner, so its origin is added to get tab coordinates.
    // An area at (40, 60) sized 20 by 30 has its middle at (50, 75); a figure at (10, 5) makes
    // that (60, 80). The conversion to nullptr below then gives window points.
    CGPoint inTab { CGRectGetMidX(area) + origin.x, CGRectGetMidY(area) + origin.y };
    session.host().tap(tab->convertPointToView(inTab, nullptr));
    // An empty header or "Body" means the screen has not arrived yet, and a part still needed
    // means that loading goes on.
    ASSERT_TRUE(session.runUntil([&] { return !currentHeader().empty() && currentHeader() != "Body" && session.idle() && !session.controller()->needPart(); }, 40));
    session.host().advance(1);
    auto reached = MainManager::center()->getPartWithName(currentHeader(), nullptr);
    ASSERT_TRUE(reached);
    auto reachedArea = CGRectFromString(areas[currentHeader()].stringValue());
    // Compares the middles of the two areas and not the names, so a part that shares the target's
    // area also passes.
    EXPECT_LE(CUIImageViewSpec::distanceBetweenTwoPoints({ CGRectGetMidX(reachedArea), CGRectGetMidY(reachedArea) }, { CGRectGetMidX(area), CGRectGetMidY(area) }), 1)
        << "the part whose area lies under the drop: " << currentHeader();
    EXPECT_FALSE(open.popover->superview()) << "the choice closes the panel";
    (void)rect;
}

// The same trip as by tap, but with the rectangle picked up where it marks the current part. The
// screen therefore goes to "Trunk" before the panel is opened; the rectangle has to be visible to
// be dragged.
TEST(QuickNavigation, TheRectangleDraggedFromTheCurrentPartOntoAnotherTakesTheScreenThere)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Trunk");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Trunk" && session.idle() && !main->needPart(); }, 30));
    session.host().advance(1);
    auto open = openNavigation(session);
    auto tab = navTab(open);
    ASSERT_TRUE(tab);
    session.host().advance(1);
    auto rect = tab->imgRect();
    ASSERT_EQ(rect->alpha(), 1) << "the rectangle marks the current part";
    EXPECT_EQ(rect->partNameSelected(), "Trunk");

    auto& areas = *Store::instance()->arrayOfMainPartNavigation()[0].asDictionary();
    auto origin = tab->quickImage()->frame().origin;
    auto trunk = CGRectFromString(areas["Trunk"].stringValue());
    std::string target;
    CGRect area {};
    for (auto& [header, value] : areas) {
        auto part = MainManager::center()->getPartWithName(header, nullptr);
        auto r = CGRectFromString(value.stringValue());
        // The target's middle must lie more than 40 points from the trunk's, so that the drag
        // clearly leaves it. Offsets of 30 and 40 give a distance of 50 and pass; 24 and 32 give
        // exactly 40 and do not.
        bool apart = CUIImageViewSpec::distanceBetweenTwoPoints({ CGRectGetMidX(r), CGRectGetMidY(r) }, { CGRectGetMidX(trunk), CGRectGetMidY(trunk) }) > 40;
        if (part && Store::getLevelOfPart(part) >= 2 && apart && r.size.width > 10 && r.size.height > 10) {
            target = header;
            area = r;
            break;
        }
    }
    ASSERT_FALSE(target.empty());
    // The rectangle's centre is already in tab coordinates and needs no origin added, unlike the
    // area's middle on the next line.
    auto from = tab->convertPointToView(rect->center(), nullptr);
    auto to = tab->convertPointToView({ CGRectGetMidX(area) + origin.x, CGRectGetMidY(area) + origin.y }, nullptr);
    session.host().drag(from, to, 0.4, 12);
    // Waits for any part other than the starting one; whether it is the right one is decided by
    // the distance check below, which can then name the part reached.
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() != "Trunk" && session.idle() && !main->needPart(); }, 40));
    session.host().advance(1);
    auto reachedArea = CGRectFromString(areas[currentHeader()].stringValue());
    EXPECT_LE(CUIImageViewSpec::distanceBetweenTwoPoints({ CGRectGetMidX(reachedArea), CGRectGetMidY(reachedArea) }, { CGRectGetMidX(area), CGRectGetMidY(area) }), 1)
        << "reached " << currentHeader();
    EXPECT_FALSE(open.popover->superview());
}
