#include "PinsMediaTest.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/CNAnimationsView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

struct MovieListTest : PinsMediaTest {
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
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        CGSize size;
        CGFloat contentHeight;
    };
    std::vector<std::string> twelve(12, "Movie");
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
        EXPECT_EQ(view->frame().size.height, c.size.height);
        EXPECT_EQ(view->contentSize().height, c.contentHeight);
    }
    EXPECT_EQ(list({})->titleLabel()->frame().size.width, 0);
}

TEST_F(MovieListTest, EveryRowIsAsWideAsTheWidestTitle)
{
    auto view = list({ "Short", "A rather longer title", "Mid title" });
    ASSERT_EQ(view->titleButtons().size(), 3u);
    CGFloat width = view->titleButtons().back()->frame().size.width;
    for (const auto& button : view->titleButtons())
        EXPECT_EQ(button->frame().size.width, width);
    EXPECT_EQ(view->frame().size.width, width + 50);
}

TEST_F(MovieListTest, ATapDuringAZoomGestureOnlyGivesTouchesBack)
{
    auto view = list({ "Movie 2" });
    host->window().addSubview(view);
    Logic::center()->setChangeZoom(true);
    view->touchDown();
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->selectMedia(view->titleButtons()[0].get());
    EXPECT_TRUE(view->isUserInteractionEnabled());
    Logic::center()->setChangeZoom(false);
}
