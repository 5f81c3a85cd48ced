// Choices of the cut while its scans are shown: a pin, a pin's media or a
// movie of the cut chosen in the index while the scan picker's line stands on
// a scan first brings the cut's own picture back, opens there, and leaves the
// line leading to the scans; with the line on the cut nothing goes. A cut
// whose own picture is missing still lets the turn that leaves it go ahead.
// On a copy of the reduced demo bundle that files a pin, a media item of that
// pin and a movie on the cut, at scale 2 on both screen heights, on the
// virtual clock.

#include "support/BundleCopy.h"
#include "support/UserPinRecord.h"
#include "SamePicture.h"
#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "panels/CNViewButton.h"
#include "panels/ScansControll.h"
#include "pins/AnimationPopUp.h"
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
constexpr const char* kScanPicture = "parts/Body/Ant. Cross Section (Left) Scan R40.png";
// An information point the demo content places nowhere, the media item no
// pin claims, given to that point, and a movie of its own file.
constexpr const char* kCutPin = "Peroneus Longus";
constexpr const char* kCutPinMedia = "120";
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
                           "<movies><movie title=\"Cut Movie\" src=\"movies/cut.mp4\" categories_id=\"1\">The cut.</movie></movies>")
            && rewriteContent("<inode id=\"64\" title=\"Peroneus Longus\">", "<inode id=\"64\" title=\"Peroneus Longus\" animations=\"120\">");
    }
    bool filed { false };
};

class LeavingScans : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bundle.filed); }

    // Starts the screen on the bundle and turns to the cut: the scan picker
    // is up with its line on the cut itself.
    void startOnTheCut(bool tall = false)
    {
        session = std::make_unique<PinsSession>(bundle.path(), 2, tall);
        ASSERT_TRUE(session->started());
        main = session->controller();
        ASSERT_NO_FATAL_FAILURE(turnTo(kCut, 6));
        ASSERT_TRUE(main->isInScans());
        ASSERT_TRUE(main->scansControll());
        ASSERT_EQ(main->scansControll()->viewSelected(), ScansControll::kCenter);
    }

    // Brings the picker's line to rest on the scan R40: its picture is the
    // one on screen, and the pins are the scan's.
    void lineToTheScan()
    {
        auto panel = main->scansControll();
        ASSERT_TRUE(panel);
        panel->setSlideToView(kScan);
        panel->slideToSpecView();
        ASSERT_TRUE(session->runUntil([&] { return panel->viewSelected() == kScan && panel->reactToSlide(); }, 5));
        session->host().advance(1.5);
        auto scan = main->scanViewOne();
        ASSERT_TRUE(scan) << "no scan picture to show the scan in";
        EXPECT_EQ(scan->alpha(), 1);
        EXPECT_TRUE(samePicture(scan->image(), UIImage::imageWithContentsOfFile(bundle.file(kScanPicture))));
        EXPECT_EQ(main->pinViewKey(), kScan);
    }

    void startOnTheScan(bool tall = false)
    {
        ASSERT_NO_FATAL_FAILURE(startOnTheCut(tall));
        ASSERT_NO_FATAL_FAILURE(lineToTheScan());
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

    // The picture the organ shows: a scan picture when one is up over it,
    // else the organ's own.
    UIImageRef pictureOnScreen() const
    {
        auto scan = main->scanViewOne();
        if (scan && scan->alpha() > 0 && scan->image())
            return scan->image();
        return main->animationView()->alpha() > 0 ? main->animationView()->image() : nullptr;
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
    return userPinRecord({ .label = "Mine on the cut", .id = "3", .part = "Body", .view = kCut, .x = "150.000000", .y = "250.000000" });
}

} // namespace

TEST_F(LeavingScans, AChoiceOfTheCutOpensOnTheCutAndTheLineStillLeadsToTheScans)
{
    enum class Line { OnTheCut, OnAScan };
    struct Case {
        const char* name;
        std::function<void(MainViewController_Pad&)> choose;
        std::string bubbleTitle;
        Line line;
        bool tall;
    };
    auto builtIn = [](MainViewController_Pad& main) { main.selectedFlagWithLabel(kCutPin); };
    auto userPin = [](MainViewController_Pad& main) {
        Store::instance()->customPins().set("Body", Value(Dictionary { { kCut, Value(Dictionary { { "3", userPinOnTheCut() } }) } }));
        main.customPinSelectedFromIndex({ "Body", kCut, "3" });
    };
    auto pinsMedia = [](MainViewController_Pad& main) { main.selectMovieFromIndex(Store::instance()->pinAnimationsDictionary().objectForKey(kCutPinMedia)); };
    const Case cases[] {
        { "built-in pin over a scan", builtIn, kCutPin, Line::OnAScan, false },
        { "built-in pin on the cut", builtIn, kCutPin, Line::OnTheCut, false },
        { "user pin over a scan", userPin, "Mine on the cut", Line::OnAScan, true },
        { "user pin on the cut", userPin, "Mine on the cut", Line::OnTheCut, true },
        { "pin's media over a scan", pinsMedia, kCutPin, Line::OnAScan, false },
        { "pin's media on the cut", pinsMedia, kCutPin, Line::OnTheCut, false },
    };
    const auto cutPicture = UIImage::imageWithContentsOfFile(bundle.file(kCutPicture));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            ASSERT_NO_FATAL_FAILURE(startOnTheCut(c.tall));
            if (c.line == Line::OnAScan) {
                ASSERT_NO_FATAL_FAILURE(lineToTheScan());
            }
            c.choose(*main);
            ASSERT_TRUE(session->runUntil([&] { return bubbleOpenWithTitle(c.bubbleTitle) && !main->needShowAnimationPopUpID(); }, 20));
            session->host().advance(0.5);
            EXPECT_FALSE(main->selectedPin()) << "the choice is complete and blocks nothing";
            EXPECT_EQ(Logic::center()->currentExactView(), kCut);
            EXPECT_TRUE(samePicture(pictureOnScreen(), cutPicture)) << "the cut's own picture is on screen";
            EXPECT_EQ(main->pinViewKey(), kCut) << "the pins are the cut's";
            auto name = std::string("scan-choice-") + (c.line == Line::OnAScan ? "over-a-scan-" : "on-the-cut-") + std::to_string(&c - cases);
            EXPECT_TRUE(session->host().writePNG(session->outputFile(name + (c.tall ? "-tall.png" : ".png"))));

            // The picker is still up over the cut, and its line still shows
            // the scan's picture with the scan's pins.
            ASSERT_TRUE(main->isInScans());
            Pins::center()->hideBubbleOfPin();
            if (auto popUp = main->animaitonPopUp())
                popUp->closeViewWithAnimation(false);
            session->host().advance(0.5);
            ASSERT_NO_FATAL_FAILURE(lineToTheScan());
            EXPECT_TRUE(session->host().writePNG(session->outputFile(name + "-then-the-scan.png")));
        }();
        session.reset();
    }
}

TEST_F(LeavingScans, AUserPinChoiceReplacedWhileItWaitsForTheCutsPictureIsNotBroughtBack)
{
    // Chosen over a scan, a user pin of the cut waits for the cut's picture
    // and looks again every tenth of a second; meanwhile another choice takes
    // its place.
    struct Case {
        const char* name;
        std::function<void(MainViewController_Pad&)> replace;
        const char* bubbleTitle; // null: nothing opens
    };
    const Case cases[] {
        // What the map does as a part is chosen there.
        { "a part chosen in the map", [](MainViewController_Pad& main) { main.setCustomPinFromIndex(std::nullopt); }, nullptr },
        { "another user pin of the cut", [](MainViewController_Pad& main) { main.customPinSelectedFromIndex({ "Body", kCut, "4" }); },
            "Another on the cut" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            ASSERT_NO_FATAL_FAILURE(startOnTheScan());
            Dictionary filed { { "3", userPinOnTheCut() },
                { "4", userPinRecord({ .label = "Another on the cut", .id = "4", .part = "Body", .view = kCut, .x = "250.000000", .y = "250.000000" }) } };
            Store::instance()->customPins().set("Body", Value(Dictionary { { kCut, Value(filed) } }));
            main->customPinSelectedFromIndex({ "Body", kCut, "3" });
            ASSERT_TRUE(main->selectedPin()) << "waiting for the cut's picture";
            c.replace(*main);

            bool broughtBack = false;
            session->runUntil([&] {
                const auto& pending = main->customPinFromIndex();
                broughtBack = broughtBack || (pending && (*pending)["id"].stringValue() == "3") || bubbleOpenWithTitle("Mine on the cut");
                return false;
            }, 5);
            EXPECT_FALSE(broughtBack);
            EXPECT_FALSE(main->selectedPin());
            if (c.bubbleTitle) {
                EXPECT_TRUE(bubbleOpenWithTitle(c.bubbleTitle));
            }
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
    ASSERT_TRUE(session->runUntil([&] { return !main->moviePlayer() && session->idle(); }, 10));
    // The scans of the cut are there again for the line.
    ASSERT_NO_FATAL_FAILURE(lineToTheScan());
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
