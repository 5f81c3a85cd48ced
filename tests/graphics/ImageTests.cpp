/*
 * Exercises the image stack from the bottom up: encoded bytes are decoded to pixels, then UIImage
 * adds lookup by name, caching, scale, orientation and stretching on top. Pictures are made in
 * code, either drawn by makeImage and quadrants or, for GIF, joined from byte pieces, so that a
 * test can damage one chosen part. Tests that need files on disk use the PictureFolder fixture,
 * which points the main bundle at a temporary folder. The bundle path and the screen scale are
 * process-wide, so the fixture sets the first before a test and resets the second after it.
 */
#include "PixelHelpers.h"

#include "platform/foundation/NSBundle.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace pixels;

namespace {

// A temporary folder of picture files made by the test itself, used as the main bundle.
class PictureFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs going on at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("velmora-images-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // imageNamed looks in the main bundle, so the path has to be set before a test asks for
        // its first picture.
        NSBundle::setMainBundlePath(folder_.string());
    }
    // Runs after a failed assertion too. Without the reset to 1, a test that raised the screen
    // scale would make later ones pick @2x files.
    void TearDown() override
    {
        UIGraphicsSetScreenScale(1);
        std::filesystem::remove_all(folder_);
    }
    // The name may contain subfolders, which are created on the way. Returns the full path for the
    // calls that load by path rather than by name.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = (folder_ / name).string();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string writePNG(const std::string& name, size_t width, size_t height)
    {
        return write(name, ImageCodec::encodePNG(*quadrants(width, height)));
    }

    std::filesystem::path folder_;
};

// A minimal GIF of 2 x 1: a red pixel and a transparent one.
const std::vector<uint8_t> tinyGif = {
    'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, // screen 2x1, global table of 2 colours
    255, 0, 0, 0, 0, 0, // red, black
    0x21, 0xF9, 4, 0x01, 0, 0, 1, 0, // graphics control: colour 1 is transparent
    0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, // image descriptor 2x1
    2, 2, 0x44, 0x01, 0, // LZW: min code size 2, codes clear,0,end: the data stops after the first pixel
    0x3B,
};

// GIF files of 2 x 1 screens, pieced together by the tests below.
const std::vector<uint8_t> gifScreen = {
    'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, // screen 2x1, global table of 2 colours
    255, 0, 0, 0, 0, 0, // red, black
};
// A graphics control block applies to the frame after it. The flag byte 0x01 turns transparency
// on, and the 1 near the end is the transparent colour index.
const std::vector<uint8_t> colourOneIsTransparent = { 0x21, 0xF9, 4, 0x01, 0, 0, 1, 0 };
// Still names colour 1, but with the flag off the index must be ignored. A decoder that looked at
// the index alone would get this wrong.
const std::vector<uint8_t> colourOneIsOpaque = { 0x21, 0xF9, 4, 0x00, 0, 0, 1, 0 };
// A frame of 2 x 1 at the top left, red then colour 1.
const std::vector<uint8_t> redAndColourOne = {
    0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, // image descriptor 2x1
    2, 2, 0x44, 0x0A, 0, // LZW: min code size 2, codes clear,0,1,end
};
// A frame of 1 x 1 at (1, 0), red.
const std::vector<uint8_t> redAtTheRight = {
    0x2C, 1, 0, 0, 0, 1, 0, 1, 0, 0, // image descriptor 1x1 at (1, 0)
    2, 2, 0x44, 0x01, 0, // LZW: codes clear,0,end
};

// Joins the pieces in order and ends with the GIF trailer byte 0x3B. Passing false for terminated
// leaves the trailer out, as in a file that was cut off.
std::vector<uint8_t> gifOf(std::initializer_list<std::vector<uint8_t>> parts, bool terminated = true)
{
    std::vector<uint8_t> bytes;
    for (const auto& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    if (terminated)
        bytes.push_back(0x3B);
    return bytes;
}

}

TEST(ImageCodec, PNGRoundTripKeepsStraightColoursAndAlpha)
{
    // Alpha is 0 in column 4, and 91, 142 and 193 going down the rows elsewhere, so transparent
    // and partly transparent pixels both make the trip.
    CGImageRef picture = makeImage(5, 3, [](size_t x, size_t y) { return Pixel { uint8_t(x * 50), uint8_t(y * 100), 77, uint8_t(x == 4 ? 0 : 51 * (y + 1) + 40) }; });
    std::vector<uint8_t> png = ImageCodec::encodePNG(*picture);
    ASSERT_EQ(ImageCodec::detectFormat(png.data(), png.size()), ImageCodec::Format::PNG);
    ImageCodec::Decoded back = ImageCodec::decode(png.data(), png.size());
    // The image is null on failure, so this has to be an ASSERT: the lines below dereference it.
    ASSERT_TRUE(back.image) << back.error;
    EXPECT_EQ(back.image->width(), 5u);
    EXPECT_EQ(back.image->height(), 3u);
    EXPECT_TRUE(back.image->hasAlpha());
    for (size_t y = 0; y < 3; ++y) {
        for (size_t x = 0; x < 5; ++x)
            EXPECT_TRUE(near(back.image->pixelAt(x, y), picture->pixelAt(x, y), 1)) << x << "," << y;
    }
}

TEST(ImageCodec, JPEGDecodesOpaqueWithCloseColours)
{
    // Each quadrant is 8 x 8. The samples stay away from the borders between colours, where lossy
    // compression blends neighbours, and still need a tolerance of 12.
    CGImageRef picture = quadrants(16, 16);
    std::vector<uint8_t> jpeg = ImageCodec::encodeJPEG(*picture, 95);
    ImageCodec::Decoded back = ImageCodec::decode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(back.image) << back.error;
    EXPECT_FALSE(back.image->hasAlpha());
    EXPECT_TRUE(near(back.image->pixelAt(2, 2), red, 12)) << back.image->pixelAt(2, 2);
    EXPECT_TRUE(near(back.image->pixelAt(13, 2), blue, 12)) << back.image->pixelAt(13, 2);
    EXPECT_TRUE(near(back.image->pixelAt(2, 13), green, 12)) << back.image->pixelAt(2, 13);
}

TEST(ImageCodec, GIFFirstFrameWithTransparency)
{
    // The frame promises two pixels and delivers one. That must still count as a decoded picture,
    // with the missing pixel clear.
    ImageCodec::Decoded gif = ImageCodec::decode(tinyGif.data(), tinyGif.size());
    ASSERT_TRUE(gif.image) << gif.error;
    EXPECT_EQ(gif.image->pixelAt(0, 0), red);
    EXPECT_EQ(gif.image->pixelAt(1, 0), clear);
}

TEST(ImageCodec, GIFTransparencyIsTheFramesControlBlocks)
{
    // Both files carry the same pixel data and differ in the control block alone. Colour 1 is
    // black in the table, so it shows as clear here and as black below.
    std::vector<uint8_t> transparent = gifOf({ gifScreen, colourOneIsTransparent, redAndColourOne });
    ImageCodec::Decoded gif = ImageCodec::decode(transparent.data(), transparent.size());
    ASSERT_TRUE(gif.image) << gif.error;
    EXPECT_EQ(gif.image->width(), 2u);
    EXPECT_EQ(gif.image->height(), 1u);
    EXPECT_EQ(gif.image->pixelAt(0, 0), red);
    EXPECT_EQ(gif.image->pixelAt(1, 0), clear);

    std::vector<uint8_t> opaque = gifOf({ gifScreen, colourOneIsOpaque, redAndColourOne });
    gif = ImageCodec::decode(opaque.data(), opaque.size());
    ASSERT_TRUE(gif.image) << gif.error;
    EXPECT_EQ(gif.image->pixelAt(0, 0), red);
    EXPECT_EQ(gif.image->pixelAt(1, 0), black);
}

TEST(ImageCodec, GIFFrameSmallerThanTheScreenLeavesTheRestClear)
{
    // The frame covers x = 1 only. Pixel 0 has to stay clear and must not take the screen's
    // background colour, which is index 0, red.
    std::vector<uint8_t> bytes = gifOf({ gifScreen, redAtTheRight });
    ImageCodec::Decoded gif = ImageCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(gif.image) << gif.error;
    EXPECT_EQ(gif.image->pixelAt(0, 0), clear);
    EXPECT_EQ(gif.image->pixelAt(1, 0), red);
}

TEST(ImageCodec, GIFWithADamagedSecondFrameShowsTheFirst)
{
    std::vector<uint8_t> second = redAtTheRight;
    // Twelve bytes keep the 10-byte descriptor, the code size and a block length that promises 2
    // bytes, none of which follow.
    second.resize(12); // cut inside the frame's data
    // The second frame has its own control block, which makes colour 1 opaque. If the last block
    // read won, the second pixel would come out black instead of clear.
    std::vector<uint8_t> bytes = gifOf({ gifScreen, colourOneIsTransparent, redAndColourOne, colourOneIsOpaque, second }, false);
    ImageCodec::Decoded gif = ImageCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(gif.image) << gif.error;
    EXPECT_EQ(gif.image->pixelAt(0, 0), red);
    EXPECT_EQ(gif.image->pixelAt(1, 0), clear);
}

TEST(ImageCodec, GIFWhoseFirstFrameHasNoPixelDataIsAnError)
{
    std::vector<uint8_t> frame = redAndColourOne;
    frame.resize(11); // the descriptor and the code size, no data
    std::vector<uint8_t> bytes = gifOf({ gifScreen, frame }, false);
    ImageCodec::Decoded gif = ImageCodec::decode(bytes.data(), bytes.size());
    EXPECT_FALSE(gif.image);
    EXPECT_FALSE(gif.error.empty());
    // A control block with no frame behind it. This message is compared in full, while for the cut
    // frame above any text will do.
    std::vector<uint8_t> noFrame = gifOf({ gifScreen, colourOneIsTransparent });
    gif = ImageCodec::decode(noFrame.data(), noFrame.size());
    EXPECT_FALSE(gif.image);
    EXPECT_EQ(gif.error, "GIF: no frame");
}

TEST(ImageCodec, BrokenInputGivesAnErrorNotACrash)
{
    CGImageRef picture = quadrants(8, 8);
    std::vector<uint8_t> png = ImageCodec::encodePNG(*picture);
    std::vector<uint8_t> jpeg = ImageCodec::encodeJPEG(*picture, 80);
    // The inputs fail at different depths: no bytes at all, an unknown format, and files that
    // start correctly and then break off or contradict themselves.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o' } },
        { "PNG cut short", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)) },
        { "JPEG cut to its header", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20) },
        { "GIF cut short", std::vector<uint8_t>(tinyGif.begin(), tinyGif.begin() + 16) },
        // A frame descriptor that fails with an error giflib has no text for.
        { "GIF failing without a message", { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x40, 0x00, 0x00, 0x2c, 0xff, 0x01, 0x00, 0x00, 0x01, 0x09, 0x05, 0x00, 0x3b } },
    };
    for (const Case& c : cases) {
        // For the empty case data() may be null with a size of 0, and decode has to accept that
        // pair.
        ImageCodec::Decoded d = ImageCodec::decode(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(d.image) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
    }
    // A PNG header that claims a huge picture is refused before any allocation.
    std::vector<uint8_t> huge = png;
    // The width is big-endian and follows the 8-byte signature, the chunk length and the chunk
    // type, so it starts at byte 16. With 0x7F there, 8 becomes 2130706440.
    huge[16] = 0x7F; // width's high byte
    EXPECT_FALSE(ImageCodec::decode(huge.data(), huge.size()).image);
    // Paths that hold no picture: a missing file and a folder.
    for (const char* path : { "/nonexistent/picture.png", "/tmp" }) {
        // File problems are reported the same way as bad bytes: a null image and a filled error
        // text.
        ImageCodec::Decoded d = ImageCodec::decodeFile(path);
        EXPECT_FALSE(d.image) << path;
        EXPECT_FALSE(d.error.empty()) << path;
    }
}

TEST(ImageCodec, DecodingFromEightThreadsAtOnce)
{
    // Both inputs are encoded before the threads start and are only read afterwards, so the
    // counter is the one thing the threads write in common.
    std::vector<uint8_t> png = ImageCodec::encodePNG(*quadrants(64, 48));
    std::vector<uint8_t> jpeg = ImageCodec::encodeJPEG(*quadrants(64, 48), 90);
    std::atomic<int> good { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Threads with neighbouring numbers take different formats in the same round, so
                // both decoders get used side by side.
                const std::vector<uint8_t>& bytes = (t + round) % 2 ? png : jpeg;
                ImageCodec::Decoded d = ImageCodec::decode(bytes.data(), bytes.size());
                if (d.image && d.image->width() == 64 && near(d.image->pixelAt(1, 1), red, 12))
                    ++good;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Checked after the joins, when the count is final. A single failed or wrong decode leaves it
    // below 160.
    EXPECT_EQ(good, 8 * 20);
}

TEST_F(PictureFolder, ImageNamedResolvesLikeThePhoneAndCaches)
{
    writePNG("plain.png", 4, 2);
    writePNG("sharp.png", 4, 2);
    // Twice the pixels of the plain file, so the size tells which of the two was loaded.
    writePNG("sharp@2x.png", 8, 4);
    write("noext", ImageCodec::encodePNG(*quadrants(6, 6)));

    UIImageRef plain = UIImage::imageNamed("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), CGSizeMake(4, 2));
    // Compares pointers: the second call must return the same object, not an equal picture.
    EXPECT_EQ(UIImage::imageNamed("plain"), plain) << "cached";
    EXPECT_EQ(UIImage::imageNamed("plain.png"), UIImage::imageNamed("plain.png"));
    EXPECT_EQ(UIImage::imageNamed("noext")->size(), CGSizeMake(6, 6)) << "the exact name first";
    EXPECT_FALSE(UIImage::imageNamed("missing"));

    EXPECT_EQ(UIImage::imageNamed("sharp")->scale(), 1) << "a scale-1 screen takes the plain file";
    // "sharp" has already been loaded at scale 1, so the lookup below also shows that a cached
    // picture is not reused after the screen scale changes.
    UIGraphicsSetScreenScale(2);
    UIImageRef sharp = UIImage::imageNamed("sharp");
    EXPECT_EQ(sharp->scale(), 2);
    // 8 x 4 pixels divided by scale 2 give 4 x 2 points, the same as the plain file, so layout
    // does not depend on which one was found.
    EXPECT_EQ(sharp->size(), CGSizeMake(4, 2)) << "points, not pixels";
    EXPECT_EQ(UIImage::imageNamed("plain.png")->scale(), 1) << "no @2x file: the plain one";

    UIImageRef fromWorker;
    // join waits for the worker, so fromWorker is fully written before it is read.
    std::thread([&] { fromWorker = UIImage::imageNamed("plain"); }).join();
    ASSERT_TRUE(fromWorker);
    EXPECT_NE(fromWorker, UIImage::imageNamed("plain")) << "other threads do not share the main thread's cache";
}

TEST_F(PictureFolder, ContentsOfFileIsNeverCachedAndWorksOffTheMainThread)
{
    std::string path = writePNG("file.png", 4, 4);
    UIImageRef first = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(first);
    // first is still alive here, so a different pointer proves that a new object was made.
    EXPECT_NE(UIImage::imageWithContentsOfFile(path), first);
    UIImageRef fromWorker;
    std::thread([&] { fromWorker = UIImage::imageWithContentsOfFile(path); }).join();
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(fromWorker->CGImage()->pixelAt(0, 0), red);
    EXPECT_FALSE(UIImage::imageWithContentsOfFile(path + ".missing"));
    // The file exists but holds no picture. The caller gets null, just as for a missing file.
    write("bad.png", { 1, 2, 3 });
    EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder_ / "bad.png").string()));
}

TEST(UIImage, StretchableImageKeepsCapsAndStretchesTheMiddle)
{
    // 5 x 1: red cap, two green, blue middle, red cap.
    CGImageRef strip = makeImage(5, 1, [](size_t x, size_t) { return x == 0 || x == 4 ? red : x == 2 ? blue : green; });
    // A left cap of 2 leaves one stretchable pixel, so the right cap is 5 - 2 - 1 = 2. A top cap
    // of 0 gives no vertical caps.
    UIImageRef stretchy = UIImage(strip, 1).stretchableImageWithLeftCapWidth(2, 0);
    EXPECT_EQ(stretchy->capInsets(), UIEdgeInsetsMake(0, 2, 0, 2));
    // The caps keep x 0 to 1 and 18 to 19, and the one blue pixel covers the 16 between.
    // drawInRect takes no context and draws into the current one.
    CGImageRef out = render(20, 1, [&](const CGContextRef&) { stretchy->drawInRect(CGRectMake(0, 0, 20, 1)); });
    EXPECT_EQ(out->pixelAt(0, 0), red);
    EXPECT_EQ(out->pixelAt(1, 0), green);
    EXPECT_TRUE(near(out->pixelAt(10, 0), blue, 4)) << out->pixelAt(10, 0);
    EXPECT_EQ(out->pixelAt(19, 0), red);

    // With insets of 1 the middle is three pixels wide, and the caps alone are checked.
    UIImageRef insets = UIImage(strip, 1).resizableImageWithCapInsets(UIEdgeInsetsMake(0, 1, 0, 1));
    CGImageRef wide = render(12, 1, [&](const CGContextRef&) { insets->drawInRect(CGRectMake(0, 0, 12, 1)); });
    EXPECT_EQ(wide->pixelAt(0, 0), red);
    EXPECT_EQ(wide->pixelAt(11, 0), red);

    // The default resizing mode repeats a wider middle instead of stretching it.
    CGImageRef two = makeImage(4, 1, [](size_t x, size_t) { return x == 1 ? blue : x == 2 ? green : red; });
    // The middle is blue and green, and the 6 pixels between the caps hold that pair exactly three
    // times, so the row can be compared without tolerance.
    UIImageRef tiled = UIImage(two, 1).resizableImageWithCapInsets(UIEdgeInsetsMake(0, 1, 0, 1));
    CGImageRef row = render(8, 1, [&](const CGContextRef&) { tiled->drawInRect(CGRectMake(0, 0, 8, 1)); });
    const Pixel expected[] = { red, blue, green, blue, green, blue, green, red };
    for (size_t x = 0; x < 8; ++x)
        EXPECT_EQ(row->pixelAt(x, 0), expected[x]) << x;
}

TEST(UIImage, OrientationTurnsThePixelsAndCropCuts)
{
    CGImageRef picture = quadrants(4, 2);
    // The turn is applied to the pixels themselves, so CGImage() returns a 2 x 4 picture and not
    // the original with a flag.
    UIImageRef right = UIImage::imageWithCGImage(picture, 1, UIImageOrientation::Right);
    EXPECT_EQ(right->size(), CGSizeMake(2, 4));
    // A quarter turn clockwise: the old top-left goes to the top-right.
    EXPECT_EQ(right->CGImage()->pixelAt(1, 0), red);
    EXPECT_EQ(right->CGImage()->pixelAt(0, 0), green);
    UIImageRef down = UIImage::imageWithCGImage(picture, 1, UIImageOrientation::Down);
    // A half turn brings the bottom-right quadrant, white, to the top left.
    EXPECT_EQ(down->CGImage()->pixelAt(0, 0), white);

    // The crop rectangle is in pixels and covers exactly the blue quadrant. One that lies wholly
    // outside gives null, not an empty image.
    CGImageRef cut = CGImageCreateWithImageInRect(picture, CGRectMake(2, 0, 2, 1));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width(), 2u);
    EXPECT_EQ(cut->pixelAt(0, 0), blue);
    EXPECT_FALSE(CGImageCreateWithImageInRect(picture, CGRectMake(10, 10, 2, 2)));
}

TEST(UIImage, PNGRepresentationAndDataProvider)
{
    UIImageRef image = std::make_shared<UIImage>(quadrants(6, 4), 1);
    std::vector<uint8_t> png = UIImagePNGRepresentation(image);
    CGImageRef back = CGImageCreateWithPNGDataProvider(CGDataProviderCreateWithData(png), nullptr, true, 0);
    ASSERT_TRUE(back);
    // The last pixel of the last row is the one that goes wrong first if rows are shifted or cut.
    EXPECT_EQ(back->pixelAt(5, 3), white);
    EXPECT_TRUE(UIImagePNGRepresentation(nullptr).empty());
    // Whatever the provider call returns for a missing file, the image call must turn it into
    // null.
    EXPECT_FALSE(CGImageCreateWithPNGDataProvider(CGDataProviderCreateWithFilename("/nonexistent/file.png"), nullptr, true, 0));
}
