// The pages of the "Nav" tab's thumbnail grid on the reduced demo bundle, on
// the virtual clock: an upward drag over the thumbnails turns to the next row
// of views, whether a finger swipes or the window's left button drags (the
// press may rest on a thumbnail before the drag, as a mouse's often does); and
// the number of pages follows the views the current main view reaches.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"
#include "panels/MasterLeftView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"
#include "support/MouseEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPixelsPerPoint = 2;
constexpr double kFrame = 1.0 / 60;

std::shared_ptr<CNQuickNavigation> navTab(const OpenNavigation& open)
{
    return std::dynamic_pointer_cast<CNQuickNavigation>(open.panel->quickNavigationView());
}

int pixels(CGFloat points) { return static_cast<int>(std::lround(points * kPixelsPerPoint)); }

SDL_Event mouseButton(Uint32 type, CGPoint point) { return mouseButtonEvent(type, SDL_BUTTON_LEFT, pixels(point.x), pixels(point.y)); }

SDL_Event mouseMotion(CGPoint point) { return mouseMotionEvent(pixels(point.x), pixels(point.y), SDL_BUTTON_LMASK); }

// A left-button drag in the window: the press rests `rest` seconds, then the
// pointer moves to `to` in `seconds`, a report each frame.
void mouseDrag(HeadlessHost& host, CGPoint from, CGPoint to, double rest, double seconds)
{
    WindowInput input(kPixelsPerPoint);
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, from));
    input.endOfFrame();
    for (double t = 0; t < rest; t += kFrame)
        host.advance(kFrame);
    int frames = static_cast<int>(std::ceil(seconds / kFrame));
    CGPoint last = from;
    for (int frame = 1; frame <= frames; ++frame) {
        host.advance(kFrame);
        double f = static_cast<double>(frame) / frames;
        last = CGPointMake(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
        input.handle(mouseMotion(last));
        input.endOfFrame();
    }
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, last));
    input.endOfFrame();
}

}

TEST(ThumbnailPaging, AnUpwardDragOverTheThumbnailsTurnsToTheNextRow)
{
    struct Case {
        const char* name;
        bool mouse;
        double rest;
    };
    const Case cases[] = {
        { "a finger's swipe", false, 0 },
        { "the mouse dragging at once", true, 0 },
        { "the mouse resting on a thumbnail first", true, 0.4 },
    };
    MainScreenSession session("main", 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    for (const Case& c : cases) {
        Logic::center()->setNavState(false);
        auto open = openNavigation(session);
        auto tab = navTab(open);
        ASSERT_TRUE(tab) << c.name;
        auto& grid = *tab->viewsContainer();
        ASSERT_GT(tab->viewsPagesControl()->numberOfPages(), 1) << c.name;
        grid.setContentOffset({ 0, 0 });
        tab->viewsPagesControl()->setCurrentPage(0);
        std::string viewBefore = Logic::center()->currentExactView();

        auto first = tab->shownButtons().front();
        CGPoint from = session.windowPoint(*first, { first->bounds().size.width / 2, 60 });
        CGPoint to { from.x, from.y - 80 };
        if (c.mouse)
            mouseDrag(session.host(), from, to, c.rest, 0.25);
        else
            session.host().drag(from, to, 0.25, 15);
        session.host().advance(1);

        EXPECT_EQ(grid.contentOffset().y, CNQuickNavigation::kRowHeight) << c.name;
        EXPECT_EQ(tab->viewsPagesControl()->currentPage(), 1) << c.name;
        EXPECT_EQ(Logic::center()->currentExactView(), viewBefore) << c.name << ": a drag chooses no view";
        EXPECT_TRUE(main->view()->isUserInteractionEnabled()) << c.name << ": the picture has its touches back";
        if (c.rest > 0) {
            EXPECT_TRUE(session.host().writePNG(panelOutputFile("thumbnails-second-row.png")));
        }
        open.popover->dismissAnimated(false);
        session.host().advance(1);
    }
}

// The grid lists the main views and the views derived from the current main
// view; on the demo's top part the anterior and posterior views reach more
// derived views (skin, X-ray, extra sections) than the lateral and medial
// ones, so the dots change between 4 and 3 as the organ turns.
TEST(ThumbnailPaging, ThePagesCountTheViewsTheCurrentMainViewReaches)
{
    struct Case {
        const char* view;
        size_t buttons;
        long pages;
    };
    const Case cases[] = {
        { "Anterior", 12, 4 },
        { "Lateral", 9, 3 },
        { "Medial", 7, 3 },
        { "Posterior", 10, 4 },
    };
    MainScreenSession session("main", 2);
    ASSERT_TRUE(session.started());
    for (const Case& c : cases) {
        Logic::center()->setCurrentExactView(c.view);
        Logic::center()->setNavState(false);
        auto open = openNavigation(session);
        auto tab = navTab(open);
        ASSERT_TRUE(tab) << c.view;
        auto shown = tab->shownButtons();
        EXPECT_EQ(shown.size(), c.buttons) << c.view;
        EXPECT_EQ(tab->viewsPagesControl()->numberOfPages(), c.pages) << c.view;
        EXPECT_EQ(tab->viewsPagesControl()->numberOfPages(), static_cast<long>((shown.size() + 2) / 3)) << c.view << ": three to a page";
        for (auto& button : shown) {
            const auto& header = button->viewHeader();
            bool main = Logic::center()->isMajor(header);
            EXPECT_TRUE(main || header.substr(0, 3) == std::string(c.view).substr(0, 3)) << c.view << ": " << header;
        }
        open.popover->dismissAnimated(false);
        session.host().advance(1);
    }
    Logic::center()->setCurrentExactView("Anterior");
}
