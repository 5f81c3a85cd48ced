/*
 * Drives the share sheet by tapping a headless window or calling its save directly, then checks
 * the files in the pictures folder, the pasteboard and what the completion handler was told. The
 * fixture points the pictures folder into a temporary home and has one sheet on screen when a test
 * body begins, so a test that shows another must end that one first. Failing writes are brought
 * about with a file-size limit. Two cases need a process of their own and report through its exit
 * code.
 */
#include "support/FileRemovalRefusal.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryAppHome.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIPasteboard.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// gtest builds a new fixture for each test, so each has its own home and its first save is
// numbered 1.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home is a member and so exists by now. The variable has to be set before a save asks
        // for the pictures folder.
        setenv("XDG_PICTURES_DIR", home.file("Pictures").c_str(), 1);
        root = alloc_init<UIViewController>();
        root->view()->setBackgroundColor(UIColor::whiteColor());
        host.window().setRootViewController(root);
        host.window().addSubview(root->view());
        // Scale 1 makes points and pixels the same, so the saved PNG reads back as 20 x 10.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 10), true, 1);
        picture = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        sheet = alloc<UIActivityViewController>();
        sheet->initWithActivityItems({ std::string("Brintholm - image from the Atlas"), picture });
        sheet->setCompletionHandler([this](const std::string& type, bool completed) {
            activity = type;
            done = completed;
            ++calls;
        });
        root->presentViewController(sheet, true, nullptr);
        // The presentation is animated, so the clock moves on a second to let the buttons settle
        // before a test taps them.
        host.advance(1);
    }
    // The environment belongs to the whole process; left set, the variable would still name this
    // test's folder in later tests.
    void TearDown() override { unsetenv("XDG_PICTURES_DIR"); }

    // Declared first, so it is built before the host and the controllers and destroyed after them.
    TemporaryAppHome home;
    HeadlessHost host;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UIActivityViewController> sheet;
    UIImageRef picture;
    std::string activity;
    bool done { false };
    // Counted rather than flagged, so that a handler called twice for one choice shows.
    int calls { 0 };
};

TEST_F(ShareSheetTest, SavingPutsThePictureAndItsCaptionInThePicturesFolder)
{
    // Rows are 52 high and counted up from the bottom: 480 - 156 - 8 = 316 is the top of the
    // third, and 22 more lands inside it, at y 338. "Copy" is tapped at 390 and "Cancel" at 442 by
    // the same sum.
    host.tap({ 160, 480 - 3 * 52 - 8 + 22 }); // "Save Picture"
    host.advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(activity, UIActivityTypeSaveToCameraRoll);
    EXPECT_TRUE(done);
    EXPECT_EQ(sheet->saveResult().picturePath, home.file("Pictures/Velmora picture 1.png"));
    auto saved = UIImage::imageWithContentsOfFile(sheet->saveResult().picturePath);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), CGSizeMake(20, 10));
    // The newline is added by the save; the caption handed in has none.
    EXPECT_EQ(stringWithContentsOfFile(home.file("Pictures/Velmora picture 1.txt")).value_or(""), "Brintholm - image from the Atlas\n");
    EXPECT_FALSE(sheet->view()->window()); // dismissed

    // A second save never overwrites the first.
    auto again = alloc<UIActivityViewController>();
    // This sheet is never presented: savePicture works without a window, and without a caption
    // among the items.
    again->initWithActivityItems({ picture });
    again->savePicture();
    EXPECT_EQ(again->saveResult().picturePath, home.file("Pictures/Velmora picture 2.png"));
}

// A picture no compression brings under kLimit bytes, which the sheet's
// small one and its caption stay under.
constexpr rlim_t kLimit = 2048;
// Gives each pixel its own colour from a linear congruential generator. The fixed seed makes the
// same picture on each run, and unsigned arithmetic may wrap. The lowest eight bits are left out
// because they repeat soonest in such a generator. 64 x 64 pixels of three noisy bytes hold 12288
// bytes, six times kLimit.
UIImageRef noisyPicture()
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(64, 64), true, 1);
    auto context = UIGraphicsGetCurrentContext();
    unsigned seed = 7;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1103515245 + 12345;
            CGContextSetRGBFillColor(context, (seed >> 8 & 255) / 255.0, (seed >> 16 & 255) / 255.0, (seed >> 24 & 255) / 255.0, 1);
            CGContextFillRect(context, CGRectMake(x, y, 1, 1));
        }
    }
    auto noisy = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return noisy;
}

// Both files or neither: when one of them cannot be written (a file-size
// limit stands in for a full disk), nothing of the save stays, and the sheet
// tells which could not be and why.
TEST_F(ShareSheetTest, ThePictureAndItsCaptionAreSavedBothOrNeither)
{
    auto noisy = noisyPicture();
    // The cases below rest on these sizes. Were the small picture over the limit, the first case
    // would no longer fail on its caption alone; were the noisy one under it, the second would not
    // fail at all.
    ASSERT_LT(UIImagePNGRepresentation(picture).size(), kLimit);
    ASSERT_GT(UIImagePNGRepresentation(noisy).size(), kLimit);

    struct Case {
        const char* name;
        std::string caption;
        UIImageRef picture;
        const char* captionFailure;
        const char* pictureFailure;
    };
    // Each row makes one file too large: a caption of 4 x 2048 = 8192 letters beside the small
    // picture, then a caption of 33 bytes, newline included, beside the noisy picture.
    const Case cases[] {
        { "the caption cannot be written", std::string(4 * kLimit, 'c'), picture, "File too large", "" },
        { "the picture cannot be written", "Brintholm - image from the Atlas", noisy, "", "File too large" },
    };
    // The fixture's sheet must be gone before root can present another, and its dismissal needs
    // the clock to move.
    sheet->cancel();
    host.advance(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto attempt = alloc<UIActivityViewController>();
        attempt->initWithActivityItems({ c.caption, c.picture });
        int told = 0;
        // Starts as true, so the check for false passes only if the handler set it.
        bool completed = true;
        attempt->setCompletionHandler([&](const std::string&, bool done) { ++told, completed = done; });
        root->presentViewController(attempt, false, nullptr);
        host.advance(0.5);
        {
            // The limit lasts for this block only, so it covers the save and is gone before the
            // clock moves on and the checks run.
            FileSizeLimit full(kLimit);
            attempt->savePicture();
        }
        host.advance(1);
        EXPECT_EQ(told, 1);
        EXPECT_FALSE(completed);
        const auto& result = attempt->saveResult();
        EXPECT_EQ(result.picturePath, "");
        EXPECT_EQ(result.captionFailure, c.captionFailure);
        EXPECT_EQ(result.pictureFailure, c.pictureFailure);
        EXPECT_EQ(result.captionLeft, "");
        // Both cases share one home, so a file left by the first would also show up in the second.
        // The folder itself may be missing, which counts as nothing left.
        auto left = NSFileManager::defaultManager().contentsOfDirectoryAtPath(home.file("Pictures"));
        EXPECT_TRUE(!left || left->empty()) << "left behind: " << (left && !left->empty() ? left->front() : "");
    }
}

// The caption is written, the picture is not, and the caption cannot be
// removed again (the disk went read-only): the sheet names the caption left
// behind and why, beside why the picture failed. The refusal cannot be
// lifted, so the save runs in a child process of this one (the "fast"
// death-test style forks it).
TEST_F(ShareSheetTest, ACaptionThatCannotBeRemovedAgainIsNamed)
{
    sheet->cancel();
    host.advance(1);
    auto attempt = alloc<UIActivityViewController>();
    attempt->initWithActivityItems({ std::string("Brintholm - image from the Atlas"), noisyPicture() });
    root->presentViewController(attempt, false, nullptr);
    host.advance(0.5);
    const std::string caption = home.file("Pictures/Velmora picture 1.txt");
    // The flag holds for the whole program, so its value is kept here and put back after the child
    // has ended.
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    // The forked child has its own copy of the sheet in memory but shares the folder on disk. It
    // leaves through _Exit, which runs no destructors or exit handlers, so the child does not
    // clean up the home that the parent still reads. Exit code 0 means the result was right, 1
    // that it was wrong.
    EXPECT_EXIT(
        {
            if (!refuseFileRemovalsForGood()) {
                std::fprintf(stderr, "removals cannot be refused here\n");
                // A code other than 1 keeps a system that cannot refuse removals apart from a
                // wrong result.
                std::_Exit(2);
            }
            {
                FileSizeLimit full(kLimit);
                attempt->savePicture();
            }
            const auto& result = attempt->saveResult();
            bool right = result.picturePath.empty() && result.captionFailure.empty() && result.pictureFailure == std::strerror(EFBIG)
                && result.captionLeft == caption && result.removalFailure == std::strerror(EROFS);
            if (!right)
                std::fprintf(stderr, "saved as \"%s\"; caption \"%s\"; picture \"%s\"; left \"%s\" (\"%s\")\n", result.picturePath.c_str(),
                    result.captionFailure.c_str(), result.pictureFailure.c_str(), result.captionLeft.c_str(), result.removalFailure.c_str());
            std::_Exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    // The parent never saved anything itself, so this file can only come from the child.
    EXPECT_EQ(stringWithContentsOfFile(caption).value_or(""), "Brintholm - image from the Atlas\n") << "the child left it";
}

TEST_F(ShareSheetTest, CopyingPutsTheCaptionOnThePasteboardAndCancelDoesNothing)
{
    host.tap({ 160, 480 - 2 * 52 - 8 + 22 }); // "Copy"
    // Lets the first sheet finish and leave before root presents the next one.
    host.advance(1);
    EXPECT_EQ(activity, UIActivityTypeCopyToPasteboard);
    EXPECT_TRUE(done);
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "Brintholm - image from the Atlas");

    auto other = alloc<UIActivityViewController>();
    other->initWithActivityItems({ std::string("x") });
    // Both start with values a cancel does not report, so the checks show that the handler ran.
    bool completed = true;
    std::string type = "unset";
    other->setCompletionHandler([&](const std::string& t, bool c) { type = t, completed = c; });
    root->presentViewController(other, false, nullptr);
    host.advance(0.5);
    host.tap({ 160, 480 - 52 - 8 + 22 }); // "Cancel"
    host.advance(1);
    EXPECT_EQ(type, "");
    EXPECT_FALSE(completed);
    // Neither copying nor cancelling may create even the folder.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(home.file("Pictures")));
}

// Without $XDG_PICTURES_DIR the folder is the one the user's folders file
// names, read again on each call. GLib reads $HOME and $XDG_CONFIG_HOME once
// per process, so this runs in a fresh process of this program (the
// "threadsafe" death-test style starts one).
TEST(PicturesFolder, ComesFromTheUsersFoldersFile)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" child starts the program again and runs this test up to here, so nothing in
    // it has asked GLib for a folder yet. The inner block ends before std::exit, which does not
    // destroy local objects, so the scratch home is removed first.
    EXPECT_EXIT(
        {
            bool right = true;
            {
                TemporaryAppHome scratch;
                unsetenv("XDG_PICTURES_DIR");
                setenv("HOME", scratch.path().c_str(), 1);
                setenv("XDG_CONFIG_HOME", scratch.file("config").c_str(), 1);
                auto expect = [&](const std::string& wanted) {
                    // Asked anew for each state of the folders file: no file gives Pictures under
                    // the home, "$HOME/Bilder" has its variable expanded, and an absolute path is
                    // taken as it stands.
                    std::string found = UIActivityViewController::picturesDirectory();
                    if (found != wanted) {
                        std::fprintf(stderr, "pictures folder %s, not %s\n", found.c_str(), wanted.c_str());
                        // Noted rather than exiting at once, so one run prints every folder that
                        // is wrong.
                        right = false;
                    }
                };
                expect(scratch.file("Pictures")); // no folders file
                NSFileManager::defaultManager().createDirectoryAtPath(scratch.file("config"), true);
                NSFileManager::defaultManager().createFileAtPath(scratch.file("config/user-dirs.dirs"),
                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
                expect(scratch.file("Bilder"));
                NSFileManager::defaultManager().createFileAtPath(scratch.file("config/user-dirs.dirs"),
                    "XDG_PICTURES_DIR=\"" + scratch.file("Fotos") + "\"\n");
                expect(scratch.file("Fotos"));
            }
            std::exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
