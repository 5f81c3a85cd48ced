/*
 * Checks how the movie list sizes itself and places its heading and rows, and how it answers a tap
 * during a zoom. The list takes its rows from the shared store when it is initialised, so a test's
 * titles go into the store first and a new view is built for each set. Frame height is limited to
 * 300 points, while the content height keeps growing and the list scrolls.
 */
#include "PinsMediaTest.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/CNAnimationsView.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>

namespace {

struct MovieListTest : PinsMediaTest {
    // The store is shared by the whole process, so old movies are cleared before the given titles
    // go in. The second argument of initWithFrame is the greatest height.
    std::shared_ptr<CNAnimationsView> list(const std::vector<std::string>& titles)
    {
        auto& movies = Store::instance()->moviesArray();
        movies.clear();
        for (const auto& title : titles)
            movies.push_back(movieNode(title));
        auto view = alloc<CNAnimationsView>();
        view->initWithFrame(CGRectMake(0, 0, 160, 30), 300);
        return view;
    }
};

}

TEST_F(MovieListTest, SizesItselfToItsRowsUpToItsGreatestHeight)
{
    // Sizes hold for a heading of one line; extra lines are added in the loop. A width of 0 means
    // that the width is not checked.
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        CGSize size;
        CGFloat contentHeight;
    };
    std::vector<std::string> twelve(12, "Movie");
    // The heading and a row each take 30 points, so twelve movies need 30 + 12 * 30 = 390 of
    // content in a frame of 300, and one movie needs 60.
    for (const Case& c : {
             Case { "no movies", {}, { 10, 30 }, 30 },
             Case { "twelve movies scroll", twelve, { 0, 300 }, 390 },
             Case { "a very wide title is capped", { "A movie title that is much wider than the list may grow to be" }, { 220, 60 }, 60 },
         }) {
        SCOPED_TRACE(c.name);
        auto view = list(c.titles);
        if (c.size.width > 0) {
            EXPECT_EQ(view->frame().size.width, c.size.width);
        }
        // The rows start below the heading's lines (one line adds nothing).
        CGFloat headingLines = c.titles.empty() ? 0 : view->titleLabel()->frame().size.height - CNAnimationsView::kHeadingHeight;
        // The limit applies after the extra heading lines are added, so a full list stays at 300
        // while its content still grows.
        EXPECT_EQ(view->frame().size.height, std::min<CGFloat>(300, c.size.height + headingLines));
        EXPECT_EQ(view->contentSize().height, c.contentHeight + headingLines);
    }
    EXPECT_EQ(list({})->titleLabel()->frame().size.width, 0);
}

TEST_F(MovieListTest, EveryRowIsAsWideAsTheWidestTitle)
{
    auto view = list({ "Short", "A rather longer title", "Mid title" });
    ASSERT_EQ(view->titleButtons().size(), 3u);
    // The last title is not the longest, so equal widths show that the shorter rows were widened
    // to match.
    CGFloat width = view->titleButtons().back()->frame().size.width;
    for (const auto& button : view->titleButtons())
        EXPECT_EQ(button->frame().size.width, width);
    EXPECT_EQ(view->frame().size.width, width + 50);
}

TEST_F(MovieListTest, ATapDuringAZoomGestureOnlyGivesTouchesBack)
{
    auto view = list({ "Movie 2" });
    host->window().addSubview(view);
    // The zoom flag belongs to the shared Logic object, so it is put back at the end for later
    // tests.
    Logic::center()->setChangeZoom(true);
    view->touchDown();
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->selectMedia(view->titleButtons()[0].get());
    EXPECT_TRUE(view->isUserInteractionEnabled());
    Logic::center()->setChangeZoom(false);
}

TEST_F(MovieListTest, TheHeadingShowsWholeAndTheRowsStartBelowIt)
{
    for (const std::vector<std::string>& titles : { std::vector<std::string> { "Movie 2", "Movie 9" },
             std::vector<std::string> { "A movie title that is much wider than the list may grow to be" } }) {
        SCOPED_TRACE(titles.front());
        auto view = list(titles);
        const UILabel& heading = *view->titleLabel();
        // Wraps the text at the label's actual width with ample height, giving the height that the
        // whole heading needs.
        CGSize text = sizeWithFont(heading.text(), heading.font(), CGSizeMake(heading.frame().size.width, 1000), NSLineBreakByWordWrapping);
        EXPECT_GE(heading.frame().size.height, text.height) << "no line of the heading is cut off";
        EXPECT_LE(CGRectGetMaxX(heading.frame()), view->frame().size.width);
        for (const auto& row : view->titleButtons())
            EXPECT_GE(row->frame().origin.y, CGRectGetMaxY(heading.frame()) + 5);
        EXPECT_EQ(view->contentSize().height, CGRectGetMaxY(view->titleButtons().back()->frame()) + 5);
    }
}
