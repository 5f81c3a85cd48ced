// Damaged pictures in the bundle: the main screen reports each one once on
// stderr and shows the nearest frame that loads instead of a black picture,
// and a damaged frame does not shift the frames after it to other steps.

#include "MainScreenSession.h"
#include "SamePicture.h"
#include "support/BundleCopy.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "content/MainManager.h"
#include "engine/CUIImageView.h"
#include "engine/FramePictures.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The picture the main screen opens with, at step 0 of the turntable.
const char* const kFirstView = "parts/Body/Anterior.png";

// Reads the expected picture from the same copy of the bundle the session runs on, so only files
// left undamaged there can serve as a reference.
UIImageRef picture(const BundleCopy& bundle, const std::string& relative)
{
    return UIImage::imageWithContentsOfFile(bundle.file(relative));
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes as they are, and truncation drops the old content, so nothing of
    // it remains behind shorter data.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The same PNG with a header that claims 12000 x 12000 pixels.
void claimAbsurdSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A PNG holds its width at byte 16 and its height at byte 20, each as four bytes with the
    // highest first. 12000 becomes 0, 0, 46, 224, as 46 * 256 + 224 = 12000. The file must
    // therefore have at least 24 bytes.
    for (size_t at : { size_t(16), size_t(20) }) {
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 12000 >> 8;
        bytes[at + 3] = 12000 & 0xFF;
    }
    writeBytes(path, bytes);
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(DamagedPictures, ADamagedFirstViewShowsTheNearestFrameAndIsReportedOnce)
{
    // Each case damages the file at the given path in its own way; the expectations below are the
    // same for them all.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        { "missing", [](const std::string& path) { fs::remove(path); } },
        { "empty", [](const std::string& path) { fs::resize_file(path, 0); } },
        { "truncated", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 3); } },
        { "of an absurd size", claimAbsurdSize },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one kind of damage from reaching the next. It is damaged
        // before the session starts, and it outlives the session in the inner block.
        BundleCopy bundle;
        c.damage(bundle.file(kFirstView));
        testing::internal::CaptureStderr();
        std::string errors;
        {
            MainScreenSession session(bundle.path());
            // The capture ends before the first assertion, so a failed start cannot leave stderr
            // captured. It holds what was written while the session was being built.
            errors = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(session.started());
            auto main = session.controller();
            ASSERT_EQ(globalIndex, 0);

            // Frame 1 of the first quarter turn stands next to the view.
            auto nearest = picture(bundle, "parts/Body/Anterior/Lateral_10.png");
            ASSERT_EQ(main->layers()->size(), 1u);
            EXPECT_TRUE(samePicture(main->layers()->front()->image(), nearest)) << "the view as the user first sees it";
            EXPECT_TRUE(samePicture(main->getImageWithIndex(0), nearest)) << "the turntable's step 0";
            // Step n belongs to the file numbered n0, so step 3 shows Lateral_30.png. Step 0
            // borrows frame 1, yet step 1 must still show that frame too instead of moving on to
            // frame 2.
            for (int step = 1; step <= 8; ++step) {
                EXPECT_TRUE(samePicture(main->getImageWithIndex(step), picture(bundle, "parts/Body/Anterior/Lateral_" + std::to_string(step) + "0.png")))
                    << "step " << step << " keeps its own frame";
            }
            EXPECT_TRUE(session.host().writePNG(session.outputFile(std::string("damaged-first-view-") + c.name + ".png")));
        }
        // The name and the message are counted apart: one report must name this file, and there
        // must be no second report about another. The rotation frames lie in the folder
        // "Anterior/", so their paths do not match "Anterior.png".
        EXPECT_EQ(occurrences(errors, "Anterior.png"), 1u) << errors;
        EXPECT_EQ(occurrences(errors, "cannot show a picture"), 1u) << errors;
    }
}

TEST(DamagedPictures, ADamagedRotationFrameShowsItsNeighbourWhileTurning)
{
    BundleCopy bundle;
    // The file stays in place under its name but is cut to 100 bytes, so it is found and then
    // fails to load. It is the frame of step 3.
    fs::resize_file(bundle.file("parts/Body/Anterior/Lateral_30.png"), 100);
    testing::internal::CaptureStderr();
    MainScreenSession session(bundle.path());
    std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    EXPECT_EQ(occurrences(errors, "Lateral_30.png"), 1u) << errors;

    // Frames 2 and 4 are equally near; the one nearer the turn's start wins.
    auto frame2 = picture(bundle, "parts/Body/Anterior/Lateral_20.png");
    EXPECT_TRUE(samePicture(main->getImageWithIndex(3), frame2));
    EXPECT_TRUE(samePicture(main->getImageWithIndex(4), picture(bundle, "parts/Body/Anterior/Lateral_40.png")));

    // Three steps of a slow drag to the left stop on step 3.
    session.host().drag({ 250, 350 }, { 235, 350 }, 0.3, 3);
    // The comparison below means something only on the damaged step, so the test stops here if the
    // drag ended on another.
    ASSERT_EQ(globalIndex, 3);
    EXPECT_TRUE(samePicture(main->animationView()->image(), frame2)) << "not a black picture";

    // The composed frames (mixed layers, the derived views' cache) take the
    // same neighbour.
    auto part = MainManager::center()->currentPart();
    EXPECT_TRUE(samePicture(FramePictures::loadNearestFrame(part, "Anterior", "Lateral", 3, true), frame2));
    // Frame 5 is intact, so the search for the nearest frame has to return that frame itself.
    EXPECT_TRUE(samePicture(FramePictures::loadNearestFrame(part, "Anterior", "Lateral", 5, true), picture(bundle, "parts/Body/Anterior/Lateral_50.png")));
}

// Checks the search order by itself, without a session or any files. In these cases 1 to 8 are the
// frames of a turn and 9 is the view's own picture, which stands before frame 1 or after frame 8
// depending on the turn. In a reverse folder the frames run 8 down to 1 and then 9, so around
// frame 2 the tie goes to 3, which comes earlier on screen, and not to 1.
TEST(DamagedPictures, FramesAreNearestByTheirPlaceOnScreen)
{
    struct Case {
        const char* name;
        int k;
        const char* from;
        const char* to;
        bool forward;
        bool intoMemory;
        std::vector<int> nearest; // the first few
    } cases[] = {
        { "the first view's picture stands before frame 1", 9, "Anterior", "Lateral", true, true, { 9, 1, 2 } },
        { "frame 1 is next to that picture", 1, "Anterior", "Lateral", true, true, { 1, 9, 2 } },
        { "an end picture after frame 8", 9, "Anterior", "Medial", true, true, { 9, 8, 7 } },
        { "a tie goes to the frame nearer the start", 3, "Anterior", "Medial", true, true, { 3, 2, 4 } },
        { "a reverse folder runs backwards", 2, "Anterior", "Ant. Superior", false, false, { 2, 3, 1 } },
        { "there frame 1 stands next to the end picture", 9, "Anterior", "Ant. Superior", false, false, { 9, 1, 2 } },
    };
    for (auto& c : cases) {
        auto order = FramePictures::framesNearestTo(c.k, c.from, c.to, c.forward, c.intoMemory);
        // The order must list all nine pictures, so that a search can fall back on each of them.
        // The assertion also keeps the range below within the list, as the cases spell out only
        // the first three.
        ASSERT_EQ(order.size(), 9u) << c.name;
        EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + long(c.nearest.size())), c.nearest) << c.name;
    }
}
