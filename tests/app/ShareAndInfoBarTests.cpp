// The share picture and the info bar on the main screen of the reduced demo
// bundle: the captioned picture at two thirds of the picture's size, the
// caption's size rule, and the bar's four buttons.

#include "MainScreenSession.h"

#include "app/CNInfoBar.h"
#include "app/ImageUtils.h"
#include "app/MainViewController_Pad.h"
#include "app/ShareController.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "kit/popover/CNPopoverView.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIButton.h"

#include <gtest/gtest.h>

#include <fstream>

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
    int topPixels = 0;
    for (size_t x = 10; x < image.width() - 10; ++x)
        topPixels += whiteAt(image, x, 2);
    EXPECT_EQ(topPixels, 0);

    auto path = session.outputFile("share-picture.png");
    auto data = UIImagePNGRepresentation(picture);
    ASSERT_FALSE(data.empty());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

TEST_F(ShareOnScreenTest, TheInfoBarsFourButtonsOpenTheirScreens)
{
    auto bar = alloc_init<CNInfoBar>(&CNInfoBar::initWithFrame, CGRect { { 110, 440 }, { 122, 23 } });
    bar->awakeFromNib();
    main->rightDetailView()->addSubview(bar);
    std::vector<CGFloat> xs;
    for (auto& button : { bar->shareButton(), bar->settingsButton(), bar->infoButton(), bar->helpButton() }) {
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, (CGSize { 23, 23 }));
        xs.push_back(button->frame().origin.x);
    }
    EXPECT_EQ(xs, (std::vector<CGFloat> { 0, 33, 66, 99 }));

    // Share: a popover with the picture and the button that hands it to the sheet.
    bar->shareButtonDidPress(bar->shareButton().get());
    ASSERT_TRUE(bar->popoverView());
    EXPECT_EQ(bar->popoverView()->contentSize(), (CGSize { 240, 110 }));
    session.host().advance(0.5);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("infobar-share.png")));
    bar->popoverView()->dismissAnimated(false);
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

    // Settings, information and help open nothing empty until their screens exist.
    bar->settingsButtonDidPress(bar->settingsButton().get());
    bar->infoButtonDidPress(bar->infoButton().get());
    bar->helpButtonDidPress(bar->helpButton().get());
    EXPECT_FALSE(bar->popoverView());
}
