// The share picture and the info bar on the main screen of the reduced demo
// bundle: the captioned picture at two thirds of the picture's size, the
// caption's size rule, and the bar's four buttons.

#include "MainScreenSession.h"
#include "SamePicture.h"
#include "ToolMenuDriver.h"
#include "support/FileSizeLimit.h"
#include "support/TestPaths.h"
#include "support/VirtualClockSteps.h"

#include "app/CNInfoBar.h"
#include "app/ImageUtils.h"
#include "app/MainViewController_Pad.h"
#include "app/ShareController.h"
#include "app/UIRollMenu.h"
#include "catalogue/HelpView.h"
#include "kit/controls/UICustomSwitch.h"
#include "panels/CNHintsView.h"
#include "catalogue/InfoViewController.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/SettingsViewController.h"
#include "kit/utils/Utils.h"
#include "panels/CNIndex.h"
#include "panels/CNPenView.h"
#include "pins/CNBubbleController.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CNBubbleView.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/PinsViewTags.h"
#include "pins/Pins.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

CGFloat helveticaWidth(const std::string& text, CGFloat size)
{
    return Utils::getSizeWithString(text, UIFont::fontWithName("Helvetica", size)).width;
}

bool whiteAt(const CGImage& image, size_t x, size_t y)
{
    auto p = image.pixelAt(x, y);
    return p.red > 200 && p.green > 200 && p.blue > 200;
}

// Pixels of the pen's default green in a box of the picture.
int penGreenIn(const CGImage& image, size_t left, size_t top, size_t right, size_t bottom)
{
    int count = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = left; x < right; ++x) {
            auto p = image.pixelAt(x, y);
            count += p.green > 200 && p.red < 80 && p.blue < 80;
        }
    return count;
}

// Pixels that differ between two pictures of one size in a box.
int changedIn(const CGImage& a, const CGImage& b, size_t left, size_t top, size_t right, size_t bottom)
{
    int count = 0;
    for (size_t y = top; y < bottom; ++y)
        for (size_t x = left; x < right; ++x) {
            auto p = a.pixelAt(x, y);
            auto q = b.pixelAt(x, y);
            count += p.red != q.red || p.green != q.green || p.blue != q.blue;
        }
    return count;
}

}

TEST(ShareCaption, ShortCaptionsKeepFourteenPointsAndLongOnesShrinkHalfAPointBelowTheFirstFit)
{
    const std::string shortText = "Image";
    EXPECT_EQ(ImageUtils::captionFontSize(shortText, 213), 14);

    const std::string longText = "Image is from Brintholm's Velmora Anatomy Atlas App";
    CGFloat drawn = ImageUtils::captionFontSize(longText, 213);
    EXPECT_LT(drawn, 14);
    EXPECT_GE(213 - helveticaWidth(longText, drawn + 0.5), 10) << "the first size that fits";
    EXPECT_LT(213 - helveticaWidth(longText, drawn + 1), 10) << "a half point larger did not fit";

    // However long, the shrinking ends at a small positive size.
    EXPECT_GT(ImageUtils::captionFontSize(std::string(400, 'W'), 40), 0);
}

TEST(ShareCaption, ImageOperationsAnswerNilWithoutABitmap)
{
    EXPECT_FALSE(ImageUtils::imageWithImage(nullptr, { 0, 10 }));
    EXPECT_FALSE(ImageUtils::putText("x", { 0, 0 }, nullptr));
}

class ShareOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
    }

    MainScreenSession session { "main" };
    std::shared_ptr<MainViewController_Pad> main;
};

TEST_F(ShareOnScreenTest, TheSharePictureIsTheOrganAtTwoThirdsWithTheCaptionAtItsFoot)
{
    auto picture = ShareController::imageForShare();
    ASSERT_TRUE(picture);
    auto& image = *picture->CGImage();
    auto size = main->mainView()->bounds().size;
    EXPECT_EQ(image.width(), static_cast<size_t>(size.width / 1.5));
    EXPECT_EQ(image.height(), static_cast<size_t>(size.height / 1.5));

    // White caption pixels in the bottom rows, around the middle; none at the top.
    int captionPixels = 0;
    for (size_t y = image.height() - 24; y < image.height() - 4; ++y) {
        for (size_t x = 10; x < image.width() - 10; ++x)
            captionPixels += whiteAt(image, x, y);
    }
    EXPECT_GT(captionPixels, 40);
    EXPECT_EQ(Store::getAppName(), "Velmora") << "the caption names the app";
    int topPixels = 0;
    for (size_t x = 10; x < image.width() - 10; ++x)
        topPixels += whiteAt(image, x, 2);
    EXPECT_EQ(topPixels, 0);

    auto path = session.outputFile("share-picture.png");
    auto data = UIImagePNGRepresentation(picture);
    ASSERT_FALSE(data.empty());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST_F(ShareOnScreenTest, TheGestureHintsAreLeftOutOfThePictureAndShownAgain)
{
    auto hints = main->hintView();
    ASSERT_TRUE(hints);
    ASSERT_EQ(hints->alpha(), 1) << "the hints are on at the start";
    auto withHintsOn = ShareController::imageForShare();
    EXPECT_EQ(hints->alpha(), 1) << "shown again after";

    hints->setAlpha(0);
    auto withHintsOff = ShareController::imageForShare();
    EXPECT_EQ(hints->alpha(), 0) << "hidden hints stay hidden";
    hints->setAlpha(1);
    ASSERT_TRUE(withHintsOn && withHintsOff);
    EXPECT_TRUE(samePicture(withHintsOn, withHintsOff));
}

TEST_F(ShareOnScreenTest, ThePensStrokesGoWithThePictureWhereTheyWereDrawn)
{
    ToolMenuDriver driver(session);
    driver.tapItem("Pen");
    ASSERT_TRUE(main->penView());
    // A stroke across the upper part of the picture, at y 90 of the picture.
    auto& host = session.host();
    host.drag(session.windowPoint(*main->mainView(), { 60, 90 }), session.windowPoint(*main->mainView(), { 260, 90 }));
    host.advance(0.5);
    auto picture = ShareController::imageForShare();
    ASSERT_TRUE(picture);
    auto& image = *picture->CGImage();
    // At two thirds, the stroke lies about row 60 from x 40 to 173; none of it
    // lands mirrored at the foot.
    EXPECT_GT(penGreenIn(image, 50, 54, 160, 66), 100);
    EXPECT_EQ(penGreenIn(image, 50, image.height() - 66, 160, image.height() - 54), 0);
}

TEST_F(ShareOnScreenTest, AnOpenInformationBubbleGoesWithThePicture)
{
    auto without = ShareController::imageForShare();
    main->displayPins();
    session.host().advance(0.5);
    ASSERT_FALSE(Pins::center()->flagsLayers().empty());
    ASSERT_FALSE(Pins::center()->flagsLayers()[0].empty());
    main->selectPin(Pins::center()->flagsLayers()[0].front().get());
    session.host().advance(0.7);
    auto info = Pins::center()->infoButtonOfHint();
    ASSERT_TRUE(info);
    info->sendActionsForControlEvents(UIControlEventTouchUpInside);
    session.host().advance(1);
    auto bubble = Pins::center()->pinInfoBubble();
    ASSERT_TRUE(bubble && bubble->bubbleView()->alpha() == 1);
    auto with = ShareController::imageForShare();
    ASSERT_TRUE(without && with);
    // The bubble's box, in the picture's pixels at two thirds.
    CGRect box = bubble->bubbleView()->superview()->convertRectToView(bubble->bubbleView()->frame(), main->mainView().get());
    auto& a = *without->CGImage();
    auto& b = *with->CGImage();
    size_t left = static_cast<size_t>(std::max<CGFloat>(0, box.origin.x / 1.5 + 4));
    size_t top = static_cast<size_t>(std::max<CGFloat>(0, box.origin.y / 1.5 + 4));
    size_t right = std::min(a.width(), static_cast<size_t>(CGRectGetMaxX(box) / 1.5 - 4));
    size_t bottom = std::min(a.height() - 30, static_cast<size_t>(CGRectGetMaxY(box) / 1.5 - 4));
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    EXPECT_GT(changedIn(a, b, left, top, right, bottom), static_cast<int>((right - left) * (bottom - top) / 2));
    EXPECT_EQ(bubble->bubbleView()->alpha(), 1) << "the bubble stays where it was";
}

TEST_F(ShareOnScreenTest, SavingFromTheSheetSaysWhereThePictureWentOrThatItWasNot)
{
    struct Case {
        const char* name;
        std::string picturesFolder;
        // A file-size limit for the save (a disk that takes no more), or none.
        rlim_t fileSizeLimit;
        bool saved;
        const char* message;
    };
    // A folder that cannot be made: its place is taken by a file.
    std::ofstream(session.home().file("not-a-folder")) << "x";
    const Case cases[] = {
        { "into the pictures folder", session.home().file("Pictures"), RLIM_INFINITY, true, nullptr },
        { "no pictures folder can be made", session.home().file("not-a-folder"), RLIM_INFINITY, false,
            "The picture could not be saved in your pictures folder." },
        { "the caption cannot be written", session.home().file("Full"), 16, false,
            "The picture's caption could not be saved (File too large), so the picture was not saved either." },
        // The caption fits, the picture does not.
        { "the picture cannot be written", session.home().file("Fuller"), 4096, false, "The picture could not be saved (File too large)." },
    };
    for (const Case& c : cases) {
        setenv("XDG_PICTURES_DIR", c.picturesFolder.c_str(), 1);
        main->presentShareSheet(main->menu()->itemNamed(NSLocalizedString("Share")), nullptr);
        session.host().advance(1);
        auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(main->shareSheet());
        ASSERT_TRUE(sheet) << c.name;
        {
            // The limit binds every thread's files: it stands only while the
            // main thread saves, once the session's threads have ended their
            // work (the main thread, busy saving, hands them none meanwhile).
            std::optional<FileSizeLimit> full;
            if (c.fileSizeLimit != RLIM_INFINITY) {
                advanceVirtualClockWithTheThreads(0);
                ASSERT_EQ(BackgroundWork::outstanding(), 0) << c.name;
                full.emplace(c.fileSizeLimit);
            }
            sheet->savePicture();
        }
        session.host().advance(1);
        unsetenv("XDG_PICTURES_DIR");

        EXPECT_FALSE(main->shareSheet()) << c.name;
        auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u) << c.name;
        auto& alert = *alerts.front();
        if (c.saved) {
            auto path = c.picturesFolder + "/Velmora picture 1.png";
            EXPECT_TRUE(std::filesystem::exists(path)) << c.name;
            EXPECT_EQ(alert.title(), "Picture Saved");
            EXPECT_EQ(alert.message(), "The picture was saved as " + path + ".");
        } else {
            EXPECT_EQ(alert.title(), "Picture Not Saved") << c.name;
            EXPECT_EQ(alert.message(), c.message);
            EXPECT_FALSE(std::filesystem::exists(c.picturesFolder + "/Velmora picture 1.png")) << c.name;
            EXPECT_FALSE(std::filesystem::exists(c.picturesFolder + "/Velmora picture 1.txt")) << c.name;
        }
        EXPECT_EQ(alert.buttonTitleAtIndex(alert.cancelButtonIndex()), "OK");
        alert.dismissWithClickedButtonIndex(alert.cancelButtonIndex(), false);
        session.host().advance(1);
    }
}

// A caption that could not be removed again after the picture failed (the
// sheet's own tests make one) is named, with both reasons, so the user can
// find it.
TEST(ShareSaveAlert, NamesACaptionLeftBehind)
{
    setenv("LANGUAGE", "en", 1);
    NSBundle::setMainBundlePath(buildDirectory() + "/bundles/reduced/main");
    NSBundle::mainBundle().resetLocalizationCache();
    HeadlessHost host;
    UIActivitySaveResult result;
    result.pictureFailure = "File too large";
    result.captionLeft = "/home/someone/Pictures/Velmora picture 3.txt";
    result.removalFailure = "Read-only file system";
    ShareController::showSaveResult(result);
    host.advance(1);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "Picture Not Saved");
    EXPECT_EQ(alerts.front()->message(), "The picture could not be saved (File too large), and its caption "
                                         "/home/someone/Pictures/Velmora picture 3.txt could not be removed again (Read-only file system).");
    UIAlertView::discardVisibleAlerts();
}

TEST(InfoBarPlace, TheBarSitsOnScreenClearOfTheOtherControlsOnEitherHeight)
{
    for (bool tall : { false, true }) {
        MainScreenSession session { "main", 1, tall };
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        auto bar = main->infoBar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->superview(), main->rightDetailView().get());
        CGRect frame = bar->convertRectToView(bar->bounds(), nullptr);
        CGRect screen = main->view()->bounds();
        EXPECT_TRUE(CGRectContainsRect(screen, frame)) << (tall ? "tall" : "short");
        CGRect picture = main->mainView()->frame();
        // What else lives at the picture's edges: the widest breadcrumb bar,
        // the tool menu (its open picture runs down the right half) and its
        // ear, the hints switch and the room of the side and bottom
        // neighbour buttons.
        CGFloat sideButtonBottom = CGRectGetMidY(picture) + 90;
        const std::pair<const char*, CGRect> others[] = {
            { "breadcrumb bar", { { 2, 4 }, { 318, 36 } } },
            { "open menu", { { 160, 0 }, { 160, screen.size.height } } },
            { "left neighbour", { { 0, 0 }, { 40, sideButtonBottom } } },
            { "menu ear", main->menu()->openControll()->frame() },
            { "hints switch", main->hintSwitcher()->frame() },
            { "bottom neighbour", { { 0, CGRectGetMaxY(picture) - 32 }, { 320, 32 } } },
        };
        for (auto& [name, other] : others)
            EXPECT_FALSE(CGRectIntersectsRect(frame, other)) << name << (tall ? " (tall)" : "");
    }
}

// A movie takes the whole picture: the bar stands above its control panel
// and comes and goes with it, so a playing movie at rest has nothing of the
// bar over it.
TEST(InfoBarPlace, OverAMovieTheBarShowsOnlyWithTheMoviesControls)
{
    for (bool tall : { false, true }) {
        SCOPED_TRACE(tall ? "568" : "480");
        MainScreenSession session { "main", 2, tall };
        ASSERT_TRUE(session.started());
        ToolMenuDriver driver(session);
        auto main = session.controller();
        auto bar = main->infoBar();
        ASSERT_TRUE(bar);
        CGRect home = bar->frame();
        ASSERT_TRUE(driver.chooseMovie("Movie 2"));
        ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 10));
        session.host().advance(1);
        auto* panel = dynamic_cast<CNMovieControlPanel*>(main->mainView()->viewWithTag(kMovieControlPanelTag));
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->alpha(), 0) << "the controls hide at once when the movie starts";
        EXPECT_LT(bar->alpha(), 0.01) << "the bar's buttons lie over the playing movie";
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("info-bar-movie-at-rest-") + (tall ? "568" : "480") + ".png")));

        panel->show();
        session.host().advance(0.6);
        EXPECT_EQ(panel->alpha(), 1);
        EXPECT_EQ(bar->alpha(), 1);
        CGRect barOnScreen = bar->convertRectToView(bar->bounds(), nullptr);
        CGRect panelOnScreen = panel->convertRectToView(panel->bounds(), nullptr);
        EXPECT_LE(CGRectGetMaxY(barOnScreen), CGRectGetMinY(panelOnScreen));
        EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("info-bar-movie-controls-") + (tall ? "568" : "480") + ".png")));

        main->stopPlayMovie(nullptr);
        ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && !main->isPlayingMovie(); }, 5));
        session.host().advance(1);
        EXPECT_EQ(bar->frame(), home);
        EXPECT_EQ(bar->alpha(), 1) << "the bar is back in its place";
    }
}

TEST_F(ShareOnScreenTest, TheInfoBarsFourButtonsOpenTheirScreens)
{
    auto bar = main->infoBar();
    ASSERT_TRUE(bar);
    std::vector<CGFloat> xs;
    for (auto& button : { bar->shareButton(), bar->settingsButton(), bar->infoButton(), bar->helpButton() }) {
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, (CGSize { 23, 23 }));
        xs.push_back(button->frame().origin.x);
    }
    EXPECT_EQ(xs, (std::vector<CGFloat> { 0, 33, 66, 99 }));
    CGRect screen = main->view()->bounds();
    auto onScreen = [&](const UIView& view) { return CGRectContainsRect(screen, view.convertRectToView(view.bounds(), nullptr)); };
    auto tapButton = [&](const std::shared_ptr<UIButton>& button) {
        session.host().tap(session.windowPoint(*button, { 11, 11 }));
        session.host().advance(1);
    };

    // Share: a popover with the picture and the button that hands it to the
    // sheet, wholly on the screen, its tip over the share button.
    tapButton(bar->shareButton());
    auto share = bar->popoverView();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->contentSize(), (CGSize { 240, 110 }));
    EXPECT_TRUE(onScreen(*share));
    CGFloat tipX = share->frame().origin.x + share->targetPoint().x;
    CGRect shareButton = bar->shareButton()->convertRectToView(bar->shareButton()->bounds(), nullptr);
    EXPECT_LE(std::abs(tipX - CGRectGetMidX(shareButton)), 15) << "the pointer reaches the button";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("infobar-share.png")));
    share->dismissAnimated(false);
    session.host().advance(0.5);
    EXPECT_FALSE(bar->popoverView());

    // Settings while the frames are prepared: the renderer holds for two seconds.
    auto renderer = SystemAreaLoader::center();
    bar->sleepThreadForInterval();
    EXPECT_TRUE(renderer->pause());
    session.host().advance(1.9);
    EXPECT_TRUE(renderer->pause());
    session.host().advance(0.2);
    EXPECT_FALSE(renderer->pause());
    // Settings: the pin display settings in a box of the bar's own, on screen.
    tapButton(bar->settingsButton());
    auto settings = bar->popoverView();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->tag(), 123);
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingsViewController>(settings->contentViewController()));
    EXPECT_TRUE(onScreen(*settings));
    EXPECT_FALSE(main->popoverView()) << "the bar's popover is its own";
    // A box without pointer slides down out of the screen, animated or not.
    settings->dismissAnimated(false);
    session.host().advance(1.0);
    EXPECT_FALSE(bar->popoverView());

    // Information: the panel in a box of the bar's own; its close button
    // closes that box.
    tapButton(bar->infoButton());
    auto info = bar->popoverView();
    ASSERT_TRUE(info);
    auto panel = std::dynamic_pointer_cast<InfoViewController>(info->contentViewController());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(onScreen(*info));
    EXPECT_FALSE(main->popoverView()) << "the bar's popover is its own";
    EXPECT_TRUE(session.host().writePNG(session.outputFile("infobar-info.png")));
    tapButton(panel->closeButton());
    EXPECT_FALSE(bar->popoverView());
    EXPECT_FALSE(info->superview());

    // Help: the main screen's help panel.
    tapButton(bar->helpButton());
    ASSERT_TRUE(main->helpView());
    EXPECT_TRUE(main->helpView()->superview());
}

TEST_F(ShareOnScreenTest, EveryInfoBarButtonFirstEndsTheIndexsTyping)
{
    auto bar = main->infoBar();
    auto index = alloc_init<CNIndex>(&CNIndex::initWithFrame, CGRect { { 0, 0 }, { 300, 400 } });
    main->view()->addSubview(index);
    main->setIndexView(index);
    for (auto& button : { bar->shareButton(), bar->settingsButton(), bar->infoButton(), bar->helpButton() }) {
        index->indexSearchBar()->becomeFirstResponder();
        ASSERT_TRUE(index->indexSearchBar()->isFirstResponder());
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        EXPECT_FALSE(index->indexSearchBar()->isFirstResponder());
        if (auto popover = bar->popoverView())
            popover->dismissAnimated(false);
        session.host().advance(1);
    }
}
