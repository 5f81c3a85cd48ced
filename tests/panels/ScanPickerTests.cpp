// The scan picker alone in a headless window (the line, the snapping, the
// reports and the timer) and on the main screen of the reduced demo bundle,
// where the picture cross-fades to the scan the line rests on.

#include "PanelTestSupport.h"
#include "app/SamePicture.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/XMLNode.h"
#include "engine/FramePictures.h"
#include "panels/CNViewButton.h"
#include "panels/ScansControll.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Keeps the reports in the order they arrive. Of the panel only its presence is noted, because a
// report for the centre comes without one and the tests tell the two apart by that.
class RecordingDelegate : public NSObject, public ScansControllDelegate {
public:
    void scansControll(ScansControll* panel, const std::string& viewName) override { reports.push_back({ panel != nullptr, viewName }); }
    // Never emptied during a test, so the checks compare a growing size: a report too many shows
    // up in the next count.
    std::vector<std::pair<bool, std::string>> reports;
};

// A transparent picture at scale 1, so that points and pixels are the same. It must be fetched
// before the context is ended, and each begin needs its end.
UIImageRef blankPicture(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// A 195-point panel with a square picture (164 points) and a vertical line:
// positions in points from the picture's left edge, centre 82.
class ScanPanelTest : public ::testing::Test {
protected:
    // Every test gets a new panel in a new window. The frame, picture and points are all in place
    // before the panel appears, and the fixture keeps its own reference to the delegate.
    void SetUp() override
    {
        panel = alloc_init<ScansControll>(&ScansControll::initWithFrame, CGRectZero);
        delegate = alloc_init<RecordingDelegate>();
        panel->setDelegate(delegate);
        host.window().addSubview(panel);
        panel->setFrame({ { 20, 100 }, { 195, 195 } });
        panel->setImage(blankPicture({ 164, 164 }));
        // The coordinates follow from the centre at 82: L40 is 82 - 40 = 42, R40 is 82 + 40 = 122
        // and R60 is 82 + 60 = 142.
        panel->setPoints({ { "Cut Scan L40", 42 }, { "Cut Scan R40", 122 }, { "Cut Scan R60", 142 } });
        panel->setCenterViewName("Cut");
        panel->appear(false);
    }

    // A window point at a position along the picture.
    CGPoint at(double position) const
    {
        // The picture's frame is in panel coordinates, so the position is added to its left edge;
        // the height is simply the picture's middle.
        auto picture = panel->imageView()->frame();
        return session_point(picture.origin.x + position, picture.origin.y + picture.size.height / 2);
    }
    CGPoint session_point(double x, double y) const { return panel->convertPointToView({ x, y }, nullptr); }
    // Undoes what at() adds, so a touch position and the line's position can be compared as they
    // are.
    double linePosition() const { return panel->line()->frame().origin.x - panel->imageView()->frame().origin.x; }

    // Declared first and so destroyed last, after the fixture has let go of the panel and the
    // delegate.
    HeadlessHost host;
    std::shared_ptr<ScansControll> panel;
    std::shared_ptr<RecordingDelegate> delegate;
};

}

// The distances decide: 118 is 4 from R40 and 36 from the centre; 133 is 11 from R40 but 9 from
// R60; 102 is 20 from both the centre and R40, and there the scan wins.
TEST_F(ScanPanelTest, TheLineSnapsToTheNearestPositionAndATieGoesToTheScan)
{
    struct Case {
        const char* name;
        double liftAt;
        const char* selected;
        double snapped;
    } cases[] {
        { "near a scan", 118, "Cut Scan R40", 122 },
        { "near the centre", 85, "C", 82 },
        { "halfway between centre and scan", 102, "Cut Scan R40", 122 },
        { "between two scans, nearer the second", 133, "Cut Scan R60", 142 },
        { "left of the centre", 50, "Cut Scan L40", 42 },
    };
    // All cases use one panel, so each touch starts with the line where the previous case left it.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.touchDown(at(c.liftAt));
        host.advance(0.05);
        host.touchUp();
        // Time for the line to glide to its position; read sooner, it could still be on its way.
        host.advance(0.3);
        EXPECT_EQ(panel->viewSelected(), c.selected);
        EXPECT_NEAR(linePosition(), c.snapped, 0.01);
        EXPECT_FALSE(panel->sliderIsMoving());
    }
    EXPECT_EQ(panel->getViewSelected(), "Cut Scan L40");
    host.touchDown(at(82));
    host.touchUp();
    host.advance(0.3);
    // Internally the centre is "C"; this getter gives the name set with setCenterViewName in its
    // place.
    EXPECT_EQ(panel->getViewSelected(), "Cut") << "the centre reads as the cut's own view";
}

TEST_F(ScanPanelTest, TouchesOutsideThePictureBandLeaveTheLineAlone)
{
    auto picture = panel->imageView()->frame();
    // One point left of the picture, well right of it, and 163 of 164 points: the last lies within
    // the picture, yet the line must not follow there either.
    for (double outside : { -3.0, picture.size.width - 1, picture.size.width + 10 }) {
        host.touchDown(at(outside));
        host.advance(0.2);
        EXPECT_NEAR(linePosition(), 82, 0.01) << outside;
        // The touch is cancelled and not lifted, so each round ends without a release that could
        // choose a position.
        host.touchCancel();
        host.advance(0.3);
    }
    EXPECT_TRUE(delegate->reports.empty());
}

TEST_F(ScanPanelTest, ADragReportsEachNewScanOnceAndWaitsWhileThePictureFades)
{
    // A slow drag reports as it goes.
    host.touchDown(at(82));
    host.advance(0.15);
    host.touchMove(at(120));
    host.advance(0.15);
    // Both 120 and 124 are nearest to R40 at 122, so the second move brings no new scan and no
    // second report.
    host.touchMove(at(124));
    host.advance(0.15);
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].second, "Cut Scan R40");

    // While the main screen fades, nothing is reported; the stand-by timer
    // keeps quiet too.
    panel->setReactToSlide(false);
    // 145 is 3 points from R60, a new scan that would be reported at once if the panel were
    // allowed to react.
    host.touchMove(at(145));
    host.advance(1);
    EXPECT_EQ(delegate->reports.size(), 1u);
    host.touchUp();
    host.advance(0.3);
    // The release has moved the line to R60, but with reactions off even that stays unreported.
    EXPECT_EQ(delegate->reports.size(), 1u);

    // The fade's end catches up 0.2 s later with where the line came to rest.
    panel->setReactToSlide(true);
    panel->checkFinish();
    // The two checks enclose the delay: nothing after 0.1 s, the report after 0.25 s.
    host.advance(0.1);
    EXPECT_EQ(delegate->reports.size(), 1u);
    host.advance(0.15);
    ASSERT_EQ(delegate->reports.size(), 2u);
    EXPECT_EQ(delegate->reports[1].second, "Cut Scan R60");
    // Asking again with the line unmoved must find the selection equal to the one last reported.
    panel->checkFinish();
    host.advance(1);
    EXPECT_EQ(delegate->reports.size(), 2u) << "a settled line reports nothing more";
}

TEST_F(ScanPanelTest, SlidesAskedByTheMainScreenReportOnceAndSettle)
{
    // The name is stored first and the slide then looks it up, so the order of these two calls
    // matters.
    panel->setSlideToView("Cut Scan R40");
    panel->slideToSpecView();
    host.advance(0.3);
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0], std::make_pair(true, std::string("Cut Scan R40")));
    EXPECT_NEAR(linePosition(), 122, 0.01);

    // Back to the centre: one report of "C" with no panel, then nothing more
    // even when the main screen's fade end asks for a catch-up.
    panel->slideToCenter();
    host.advance(0.3);
    ASSERT_EQ(delegate->reports.size(), 2u);
    EXPECT_EQ(delegate->reports[1], std::make_pair(false, std::string("C")));
    // The centre already counts as the last reported selection, which is why the catch-up below
    // has nothing to tell.
    EXPECT_EQ(panel->previosSelectedView(), "C");
    panel->checkFinish();
    host.advance(1);
    EXPECT_EQ(delegate->reports.size(), 2u);

    // A name no position has: the line goes to the picture's start edge and
    // the unchanged selection is reported.
    panel->setSlideToView("Nowhere");
    panel->slideToSpecView();
    host.advance(0.3);
    ASSERT_EQ(delegate->reports.size(), 3u);
    EXPECT_EQ(delegate->reports[2].second, "C");
    EXPECT_NEAR(linePosition(), 0, 0.01);
}

// Watches the panel through a weak pointer, which does not keep it alive. Removal has to stop the
// timer by itself, before the last owner lets go.
TEST_F(ScanPanelTest, ARemovedPanelStopsItsTimerAndIsFreed)
{
    std::weak_ptr<ScansControll> weak = panel;
    EXPECT_TRUE(panel->hasTimer());
    panel->removeFromSuperview();
    EXPECT_FALSE(panel->hasTimer());
    // The window gave up its reference on removal, so this one should be the last; the half second
    // after it would reveal a timer that still ran.
    panel.reset();
    host.advance(0.5);
    EXPECT_TRUE(weak.expired()) << "no timer keeps the panel alive";
}

TEST(ScanPickerOnMainScreen, TheLineDraggedToAScanCrossFadesThePictureToItAndBackToTheCut)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto button = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 72, 110 } });
    // The button is never put in a window: it only carries the tag and the header that changeView
    // is given.
    button->setTag(6);
    button->setViewHeader("Ant. Cross Section (Left)");
    main->changeView(*button);
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == "Ant. Cross Section (Left)" && session.idle(); }, 20));
    session.host().advance(1);

    ASSERT_TRUE(main->isInScans());
    auto panel = main->scansControll();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->alpha(), 1);
    EXPECT_TRUE(panel->isVertical()) << "a cut named (Left) keeps the vertical line";
    ASSERT_EQ(panel->points().size(), 3u);
    double centre = panel->imageCenter();
    auto reference = UIImage::imageWithContentsOfFile(FramePictures::resourcesDirectory() + "/"
        + Logic::center()->viewOfShownPart("Ant. Cross Section (Left)")->getSrc().value_or(""));
    ASSERT_TRUE(reference);
    // The number in a scan's name counts in points of the full picture, so it is scaled to the
    // size shown. A picture 656 high shown at 164 gives 0.25, which puts L40 and R40 10 points to
    // either side of the centre.
    double scale = panel->imageView()->frame().size.height / reference->size().height;
    EXPECT_NEAR(panel->points()[0].coord, centre - scale * 40, 0.01);
    EXPECT_NEAR(panel->points()[1].coord, centre + scale * 40, 0.01);
    // The turning picture is hidden while the scan pictures stand in for it; the end of the test
    // expects the reverse.
    EXPECT_EQ(main->animationView()->alpha(), 0);
    ASSERT_TRUE(main->scanViewOne());
    EXPECT_TRUE(samePicture(main->scanViewOne()->image(), reference));
    session.host().writePNG(panelOutputFile("scans-cut.png"));

    // Dragged slowly to R40's position and released there.
    auto picture = panel->imageView()->frame();
    auto windowAt = [&](double position) {
        return panel->convertPointToView({ picture.origin.x + position, picture.origin.y + picture.size.height / 2 }, nullptr);
    };
    session.host().touchDown(windowAt(centre));
    session.host().advance(0.15);
    // Deliberately 2 picture points short of R40, so the release still has to snap the line the
    // rest of the way.
    session.host().touchMove(windowAt(centre + scale * 38));
    session.host().advance(0.15);
    session.host().touchUp();
    session.host().advance(0.1);
    // Checked 0.1 s after the release, while the fade still holds reports back; the longer wait
    // below lets it end.
    EXPECT_FALSE(panel->reactToSlide()) << "the fade runs";
    session.host().advance(1.5);
    EXPECT_TRUE(panel->reactToSlide());
    EXPECT_EQ(panel->viewSelected(), "Ant. Cross Section (Left) Scan R40");
    EXPECT_EQ(panel->getViewSelected(), "Ant. Cross Section (Left) Scan R40");
    auto scanPicture = UIImage::imageWithContentsOfFile(FramePictures::resourcesDirectory() + "/"
        + Logic::center()->viewOfShownPart("Ant. Cross Section (Left) Scan R40")->getSrc().value_or(""));
    ASSERT_TRUE(scanPicture);
    // After the fade the scan's picture is in the first scan view at full alpha, the same place
    // where the cut was found before.
    EXPECT_TRUE(samePicture(main->scanViewOne()->image(), scanPicture));
    EXPECT_EQ(main->scanViewOne()->alpha(), 1);
    session.host().writePNG(panelOutputFile("scans-r40.png"));

    // A turn away first brings the cut back, then removes the pictures.
    auto anterior = alloc_init<CNViewButton>(&CNViewButton::initWithFrame, CGRect { { 0, 0 }, { 72, 110 } });
    anterior->setTag(0);
    anterior->setViewHeader("Anterior");
    main->changeView(*anterior);
    // Leaving the scans takes several steps, so the name alone is not enough and the session must
    // be idle as well.
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == "Anterior" && session.idle(); }, 20));
    session.host().advance(1);
    EXPECT_FALSE(main->isInScans());
    EXPECT_FALSE(main->scansControll());
    // Panel and scan picture must be gone, not just hidden, and the ordinary picture visible
    // again.
    EXPECT_FALSE(main->scanViewOne());
    EXPECT_EQ(main->animationView()->alpha(), 1);
}
