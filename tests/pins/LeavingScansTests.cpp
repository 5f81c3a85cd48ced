// Leaving the scans of a cut: a pin or a movie of the cut chosen in the index
// while the scan picker's line stands on a scan first brings the cut's own
// picture back, and a cut whose own picture is missing still lets the turn
// that leaves it go ahead. On a copy of the reduced demo bundle that files a
// pin and a movie on the cut, at scale 2 on both screen heights, on the
// virtual clock.

#include "support/BundleCopy.h"
#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "panels/CNViewButton.h"
#include "panels/ScansControll.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

constexpr const char* kCut = "Ant. Cross Section (Left)";
constexpr const char* kScan = "Ant. Cross Section (Left) Scan R40";
constexpr const char* kCutPicture = "parts/Body/Ant. Cross Section (Left).png";
// An information point the demo content places nowhere, and a movie of its own file.
constexpr const char* kCutPin = "Peroneus Longus";
constexpr const char* kCutMovie = "Cut Movie";

// The demo bundle with a pin and a movie filed on the cut that has scans.
class CutBundle : public BundleCopy {
public:
    CutBundle()
    {
        std::filesystem::copy_file(file("movies/mv2.mp4"), file("movies/cut.mp4"));
        const std::string view = std::string("src=\"") + kCutPicture + "\">";
        filed = rewriteContent(view,
            view + "<points><point infoid=\"64\" x=\"200\" y=\"300\"/></points>"
                   "<movies><movie title=\"Cut Movie\" src=\"movies/cut.mp4\" categories_id=\"1\">The cut.</movie></movies>");
    }
    bool filed { false };
};

class LeavingScans : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bundle.filed); }

    // Starts the screen on the bundle, turns to the cut and brings the
    // picker's line to rest on the scan R40 with its picture shown.
    void startOnTheScan(bool tall = false)
    {
        session = std::make_unique<PinsSession>(bundle.path(), 2, tall);
        ASSERT_TRUE(session->started());
        main = session->controller();
        ASSERT_NO_FATAL_FAILURE(turnTo(kCut, 6));
        ASSERT_TRUE(main->isInScans());
        auto panel = main->scansControll();
        ASSERT_TRUE(panel);
        panel->setSlideToView(kScan);
        panel->slideToSpecView();
        ASSERT_TRUE(session->runUntil([&] { return panel->viewSelected() == kScan && panel->reactToSlide(); }, 5));
        session->host().advance(1.5);
        ASSERT_TRUE(main->scanViewOne());
        ASSERT_EQ(main->scanViewOne()->alpha(), 1);
    }

    void turnTo(const char* view, long kind)
    {
        auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 72, 110 } });
        button->setTag(kind);
        button->setViewHeader(view);
        main->changeView(*button);
        ASSERT_TRUE(session->runUntil([&] { return Logic::center()->currentExactView() == view && session->idle(); }, 20)) << view;
        session->host().advance(1);
    }

    bool bubbleOpenWithTitle(const std::string& title) const
    {
        auto pins = Pins::center();
        return pins->pinHint() && pins->pinHint()->alpha() == 1 && pins->titleLabelPinEditable()
            && pins->titleLabelPinEditable()->text() == title;
    }

    CutBundle bundle;
    std::unique_ptr<PinsSession> session;
    std::shared_ptr<MainViewController_Pad> main;
};

Value userPinOnTheCut()
{
    return Value(Dictionary { { "x", Value("150.000000") }, { "y", Value("250.000000") }, { "Label", Value("Mine on the cut") },
        { "on", Value(true) }, { "id", Value("3") }, { "part", Value("Body") }, { "view", Value(kCut) }, { "note", Value("") } });
}

} // namespace

TEST_F(LeavingScans, APinOfTheCutChosenOverAScanBringsTheCutBackAndOpensThere)
{
    struct Case {
        const char* name;
        std::function<void(MainViewController_Pad&)> choose;
        std::string bubbleTitle;
        const char* shot;
        bool tall;
    };
    const Case cases[] {
        { "built-in pin", [](MainViewController_Pad& main) { main.selectedFlagWithLabel(kCutPin); }, kCutPin, "scan-left-for-pin.png", false },
        { "user pin", [](MainViewController_Pad& main) {
             Store::instance()->customPins().set("Body", Value(Dictionary { { kCut, Value(Dictionary { { "3", userPinOnTheCut() } }) } }));
             main.customPinSelectedFromIndex(userPinOnTheCut());
         },
            "Mine on the cut", "scan-left-for-user-pin-tall.png", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            ASSERT_NO_FATAL_FAILURE(startOnTheScan(c.tall));
            c.choose(*main);
            ASSERT_TRUE(session->runUntil([&] { return bubbleOpenWithTitle(c.bubbleTitle); }, 20));
            session->host().advance(0.5);
            EXPECT_FALSE(main->selectedPin()) << "the choice is complete and blocks nothing";
            EXPECT_FALSE(main->scanViewOne()) << "the scan picture is gone";
            EXPECT_EQ(main->animationView()->alpha(), 1);
            EXPECT_EQ(Logic::center()->currentExactView(), kCut);
            EXPECT_EQ(main->pinViewKey(), kCut) << "the pins are the cut's";
            EXPECT_TRUE(session->host().writePNG(session->outputFile(c.shot)));
        }();
        session.reset();
    }
}

TEST_F(LeavingScans, AMovieOfTheCutChosenOverAScanPlaysInTheCutsPicture)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheScan());
    auto& movies = Store::instance()->moviesArray();
    auto movie = std::find_if(movies.begin(), movies.end(), [](const auto& node) { return node->getTitle() == kCutMovie; });
    ASSERT_NE(movie, movies.end());
    main->selectMovieFromIndex(*movie);
    ASSERT_TRUE(session->runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 15));
    // The cut's scans may be set up again over the movie, but clear.
    auto scan = main->scanViewOne();
    EXPECT_TRUE(!scan || !scan->image() || scan->alpha() == 0) << "no scan picture covers the movie";
    EXPECT_EQ(Logic::center()->currentExactView(), kCut);
    session->host().advance(0.5);
    EXPECT_TRUE(session->host().writePNG(session->outputFile("scan-left-for-movie.png")));
    main->stopPlayMovie(main.get());
    ASSERT_TRUE(session->runUntil([&] { return !main->moviePlayer(); }, 5));
}

TEST_F(LeavingScans, ACutWithoutItsOwnPictureStillLetsTheTurnAwayGo)
{
    std::filesystem::remove(bundle.file(kCutPicture));
    ASSERT_NO_FATAL_FAILURE(startOnTheScan(true));
    ASSERT_NO_FATAL_FAILURE(turnTo("Anterior", 0));
    EXPECT_FALSE(main->isInScans());
    EXPECT_FALSE(main->scanViewOne());
    EXPECT_FALSE(main->needRemoveScanViews());
    EXPECT_EQ(main->animationView()->alpha(), 1);
    EXPECT_TRUE(session->host().writePNG(session->outputFile("scan-left-without-cut-picture-tall.png")));
}
