/*
 * Drives the help panel inside a simulated screen: the test stores help data, opens the panel,
 * taps or calls it, and moves the clock by hand. Choosing a link starts its movie after a short
 * delay, so the exact steps of the clock are part of what is tested. Help data has to be stored
 * before the panel opens, because opening it is what shows the list. The last test stands apart
 * and checks how link text wraps, measured with the real link font.
 */
#include "ScreenWorld.h"

#include "catalogue/CustomButtonWithIcon.h"
#include "catalogue/HelpMoviePlayer.h"
#include "catalogue/HelpView.h"
#include "catalogue/LabelWithUnderlining.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Leaves "from" out entirely when none is given, so the data also covers entries without a start
// second.
Dictionary file(const std::string& name, const std::string& url, const std::string& from = "")
{
    Dictionary entry { { "newname", name }, { "url", url } };
    if (!from.empty())
        entry.set("from", from);
    return entry;
}

// "Spin the organ" appears twice on purpose, with different files and start seconds, to show which
// entry a title finds.
Array helpSections()
{
    return {
        Dictionary { { "section", "Getting started" }, { "files", Array { file("Spin the organ", "help/spin.mp4", "12.5"), file("Zoom into a part", "help/zoom.mp4") } } },
        Dictionary { { "section", "Layers and parts" }, { "files", Array { file("Walk down the layers", "help/layers.mp4", "3"), file("Spin the organ", "help/spin-again.mp4", "40") } } },
    };
}

class HelpPanel : public ::testing::Test {
protected:
    std::shared_ptr<HelpView> openPanel()
    {
        auto panel = alloc_init<HelpView>();
        // The callback counts into the fixture, so a test can tell a single close from none or
        // several.
        panel->onClose = [this] { ++closes_; };
        world_.host().window().addSubview(panel);
        panel->showList();
        // Gives the opening time to finish before a test looks at the panel.
        world_.host().advance(0.5);
        return panel;
    }
    std::vector<std::shared_ptr<CustomButtonWithIcon>> links(const std::shared_ptr<HelpView>& panel)
    {
        std::vector<std::shared_ptr<CustomButtonWithIcon>> found;
        // The scroll view holds other subviews as well; the cast keeps just the links, in the
        // order of the subviews.
        for (const auto& subview : panel->helpScroll()->scroll()->subviews()) {
            if (auto link = std::dynamic_pointer_cast<CustomButtonWithIcon>(subview))
                found.push_back(link);
        }
        return found;
    }
    std::string bundleFile(const std::string& path) { return stringByAppendingPathComponent(NSBundle::mainBundle().resourcePath(), path); }

    ScreenWorld world_;
    int closes_ { 0 };
};

TEST_F(HelpPanel, ListsTheMoviesBySectionAndPlaysOneFromItsStartSecond)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    EXPECT_EQ(panel->videoListContainer()->frame().origin.y, 40);
    EXPECT_EQ(panel->activitiIndicator()->alpha(), 0);
    auto all = links(panel);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->titleOfCustomButton(), "Spin the organ");
    EXPECT_EQ(all[0]->url(), "help/spin.mp4");
    world_.snapshot("help-list");

    // A null target gives window coordinates, which is what the simulated tap expects.
    world_.host().tap(all[0]->convertPointToView({ 5, 5 }, nullptr));
    world_.host().advance(0.1);
    // Half of the 0.2-second delay has passed and nothing plays yet. After the other half the
    // player exists and still stands exactly at 12.5.
    EXPECT_FALSE(panel->moviePlayer());
    world_.host().advance(0.1);
    auto player = panel->moviePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->filePath(), bundleFile("help/spin.mp4"));
    EXPECT_DOUBLE_EQ(player->currentTime(), 12.5);
    EXPECT_EQ(player->rate(), 1);
    world_.host().advance(1);
    // One second at rate 1: 12.5 + 1 = 13.5.
    EXPECT_DOUBLE_EQ(player->currentTime(), 13.5);
    EXPECT_EQ(panel->navigationTitle()->text(), "Spin the organ");
    EXPECT_FALSE(panel->exitButton()->isHidden());
    EXPECT_TRUE(panel->closeButton()->isHidden());
    EXPECT_EQ(player->view()->tag(), HelpView::movieViewTag);
    world_.snapshot("help-movie");

    world_.host().tap({ 30, 20 }); // "Done"
    EXPECT_FALSE(panel->moviePlayer());
    world_.host().advance(0.4);
    EXPECT_EQ(panel->navigationTitle()->text(), "Help");
    EXPECT_FALSE(panel->closeButton()->isHidden());
    EXPECT_TRUE(panel->exitButton()->isHidden());
}

TEST_F(HelpPanel, StartSecondComesFromTheFirstFileOfThatTitle)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    struct Case {
        std::string title;
        std::string path;
        double start;
    };
    // The start second is looked up by title, not by path: "help/spin-again.mp4" is listed with 40
    // but starts at 12.5, the value of the first entry with its title. The zoom movie has no start
    // second and begins at 0.
    for (const auto& c : std::vector<Case> { { "Zoom into a part", "help/zoom.mp4", 0 }, { "Spin the organ", "help/spin-again.mp4", 12.5 }, { "Walk down the layers", "help/layers.mp4", 3 } }) {
        panel->playMovie(c.path, c.title);
        ASSERT_TRUE(panel->moviePlayer()) << c.title;
        EXPECT_EQ(panel->moviePlayer()->filePath(), bundleFile(c.path)) << c.title;
        EXPECT_DOUBLE_EQ(panel->moviePlayer()->currentTime(), c.start) << c.title;
    }
}

TEST_F(HelpPanel, ASecondLinkWithinTheDelayPlaysTheSecondMovie)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    panel->touchDelegate("help/spin.mp4", "Spin the organ");
    world_.host().advance(0.1);
    // Comes while the first link is still waiting and has to cancel it; otherwise the first movie
    // would start 0.1 seconds later.
    panel->touchDelegate("help/layers.mp4", "Walk down the layers");
    world_.host().advance(0.3);
    ASSERT_TRUE(panel->moviePlayer());
    EXPECT_EQ(panel->moviePlayer()->filePath(), bundleFile("help/layers.mp4"));
    // The delay takes 0.2 of the 0.3 seconds, so the movie has played for 0.1: 3 + 0.1 = 3.1. The
    // tolerance absorbs rounding in the summed clock steps.
    EXPECT_NEAR(panel->moviePlayer()->currentTime(), 3.1, 1e-6);

    // A link chosen while a movie plays replaces it.
    panel->touchDelegate("help/zoom.mp4", "Zoom into a part");
    world_.host().advance(0.2);
    EXPECT_EQ(panel->moviePlayer()->filePath(), bundleFile("help/zoom.mp4"));
    EXPECT_EQ(panel->navigationTitle()->text(), "Zoom into a part");
}

TEST_F(HelpPanel, ClosingWithinTheDelayPlaysNothing)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    panel->touchDelegate("help/spin.mp4", "Spin the organ");
    panel->closeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Goes well past the delay, so a start that was still pending would have shown itself.
    world_.host().advance(0.5);
    EXPECT_FALSE(panel->moviePlayer());
    EXPECT_EQ(closes_, 1);
}

TEST_F(HelpPanel, MoviePathsFromTheFeedStayInsideTheBundle)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    // Covers climbing out at once, climbing out after a folder name, an absolute path, no path at
    // all and the parent folder alone. None of them may create a player, so the panel stays
    // without one through the whole loop.
    for (const char* path : { "../outside.mp4", "help/../../outside.mp4", "/etc/passwd", "", ".." }) {
        panel->playMovie(path, "Spin the organ");
        EXPECT_FALSE(panel->moviePlayer()) << path;
    }
    // Keeps the check from being too strict: only a path part that is exactly two dots climbs.
    panel->playMovie("help/a..b.mp4", "Spin the organ");
    ASSERT_TRUE(panel->moviePlayer()) << "two dots inside a name climb nowhere";
    EXPECT_EQ(panel->moviePlayer()->filePath(), bundleFile("help/a..b.mp4"));
}

TEST_F(HelpPanel, BackgroundTapClosesOnlyWithoutAMovie)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    panel->playMovie("help/spin.mp4", "Spin the organ");
    // The same point is tapped again below, so the movie is the only thing that makes the
    // difference.
    world_.host().tap({ 10, 470 });
    EXPECT_EQ(closes_, 0);
    panel->stop();
    // Lets the return to the list finish before the second tap.
    world_.host().advance(0.4);
    world_.host().tap({ 10, 470 });
    EXPECT_EQ(closes_, 1);
}

TEST_F(HelpPanel, TheMoviesEndBringsTheListBack)
{
    world_.store()->setHelpData(helpSections());
    auto panel = openPanel();
    panel->playMovie("help/spin.mp4", "Spin the organ");
    // Keeping the player here holds it alive while the panel lets go of it during the
    // notification.
    auto player = panel->moviePlayer();
    ASSERT_TRUE(player);
    NSNotificationCenter::defaultCenter().postNotificationName(HelpMoviePlayer::didPlayToEndNotification, player);
    EXPECT_FALSE(panel->moviePlayer());
    world_.host().advance(0.4);
    EXPECT_EQ(panel->navigationTitle()->text(), "Help");
}

TEST_F(HelpPanel, WithoutHelpDataItSaysSoAndKeepsTurning)
{
    // No help data is stored in this test, which is what brings up the alert.
    auto panel = openPanel();
    std::vector<std::string> messages = visibleAlertMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Data is not available. Please\ncheck your internet connection.");
    // The indicator stays visible and turning, whereas with data its alpha drops to 0.
    EXPECT_TRUE(panel->activitiIndicator()->isAnimating());
    EXPECT_EQ(panel->activitiIndicator()->alpha(), 1);
    EXPECT_TRUE(links(panel).empty());
}

TEST(LinkText, WrapsWordByWord)
{
    auto font = LabelWithUnderlining::linkFont();
    // Kept as a fraction, because the expected heights are cut to whole numbers after multiplying:
    // at 18.5 a line, two lines give 37, not 36.
    CGFloat lineHeight = sizeWithFont("Spin", font).height;
    CGFloat spin = sizeWithFont("Spin", font).width;
    // One line when it fits.
    EXPECT_EQ(LabelWithUnderlining::getHeightWithRect({ {}, { 200, 0 } }, "Spin the organ"), static_cast<int>(lineHeight));
    // A word that does not fit moves whole to the next line.
    // (The first word is measured with its leading space before the space is dropped.)
    CGFloat justOneWord = sizeWithFont(" Spin", font).width + 2;
    // The width holds one word with its leading space and 2 points to spare, so the second "Spin"
    // has to go to a new line.
    EXPECT_EQ(LabelWithUnderlining::getHeightWithRect({ {}, { justOneWord, 0 } }, "Spin Spin"), static_cast<int>(2 * lineHeight));
    // A first word wider than the whole width starts on the second line.
    EXPECT_EQ(LabelWithUnderlining::getHeightWithRect({ {}, { spin / 2, 0 } }, "Spin"), static_cast<int>(2 * lineHeight));
}

} // namespace
