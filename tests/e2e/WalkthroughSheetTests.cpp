// Lays every step picture of the walks out as one contact sheet,
// <build>/e2e/walkthrough.png: a row per walk, its steps left to right at a
// quarter of their size, each named under its picture. CTest runs it after
// the walks.

#include "WalkthroughShots.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr CGFloat kThumbWidth = 160;
constexpr CGFloat kThumbHeight = 240;
constexpr CGFloat kGap = 8;
constexpr CGFloat kLabelHeight = 26;
constexpr CGFloat kTitleHeight = 18;

// Walk folder name to its step pictures in step order.
std::map<std::string, std::vector<fs::path>> stepPictures(const fs::path& root)
{
    std::map<std::string, std::vector<fs::path>> walks;
    // Without this check the directory iterator would throw on a missing folder; the empty map
    // makes the test skip instead.
    if (!fs::is_directory(root))
        return walks;
    for (auto& walk : fs::directory_iterator(root)) {
        if (!walk.is_directory())
            continue;
        // The entry is made before any file is looked at, so a walk folder without pictures still
        // takes a row on the sheet.
        auto& steps = walks[walk.path().filename().string()];
        for (auto& file : fs::directory_iterator(walk.path()))
            if (file.path().extension() == ".png")
                steps.push_back(file.path());
        // Directory iteration has no set order. Sorting compares paths as text, so "10" would come
        // before "2" unless step numbers are zero-padded.
        std::sort(steps.begin(), steps.end());
    }
    return walks;
}

} // namespace

TEST(WalkthroughSheet, LaysEveryStepOutInOnePicture)
{
    const fs::path root = WalkthroughShots::rootFolder();
    auto walks = stepPictures(root);
    size_t columns = 0;
    for (auto& [name, steps] : walks)
        columns = std::max(columns, steps.size());
    // Covers both no walk folders and only empty ones, before a sheet without columns is laid out.
    if (columns == 0)
        GTEST_SKIP() << "no walk has left pictures in " << root << ": run the e2e tests first";

    const CGFloat cell = kThumbWidth + kGap;
    // A row is 18 + 240 + 26 + 8 = 292 high and a cell 160 + 8 = 168 wide. Three walks with at
    // most ten steps give a sheet of 8 + 1680 = 1688 by 8 + 876 = 884.
    const CGFloat row = kTitleHeight + kThumbHeight + kLabelHeight + kGap;
    CGSize size = CGSizeMake(kGap + cell * static_cast<CGFloat>(columns), kGap + row * static_cast<CGFloat>(walks.size()));
    UIGraphicsBeginImageContextWithOptions(size, true, 1);
    auto context = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(context, UIColor::colorWithWhite(0.92, 1)->CGColor());
    CGContextFillRect(context, CGRectMake(0, 0, size.width, size.height));
    auto titleFont = UIFont::boldSystemFontOfSize(12);
    auto labelFont = UIFont::systemFontOfSize(9);
    // The fill colour also colours the text, so it is switched from the background's grey before
    // any title or label is drawn.
    CGContextSetFillColorWithColor(context, UIColor::blackColor()->CGColor());

    size_t unreadable = 0;
    CGFloat y = kGap;
    for (auto& [name, steps] : walks) {
        drawInRect(name, CGRectMake(kGap, y, size.width, kTitleHeight), titleFont);
        CGFloat x = kGap;
        for (auto& step : steps) {
            // A picture that fails to load leaves its frame blank and is counted; the rest of the
            // sheet is still drawn and written.
            auto picture = UIImage::imageWithContentsOfFile(step.string());
            CGRect frame = CGRectMake(x, y + kTitleHeight, kThumbWidth, kThumbHeight);
            if (picture)
                picture->drawInRect(frame);
            else
                ++unreadable;
            drawInRect(step.stem().string(), CGRectMake(x, CGRectGetMaxY(frame) + 2, kThumbWidth, kLabelHeight), labelFont);
            x += cell;
        }
        y += row;
    }
    // The image has to be taken before the context ends, as ending it discards the drawing.
    auto sheet = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(unreadable, 0u) << "every step picture reads back";
    ASSERT_TRUE(sheet);
    auto bytes = UIImagePNGRepresentation(sheet);
    ASSERT_FALSE(bytes.empty());
    // Written beside the walk folders, not inside one, so the next run's scan passes over it as a
    // non-directory.
    std::ofstream out(root / "walkthrough.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good());
}
