// Every file that a bundle's content names, or that the engine derives from
// it, is in the bundle; and nothing else is missing than what is missing on
// purpose.
#include "BundleLocations.h"
#include "ContentDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

struct BundleCase {
    std::string size;
    std::string name;
};

void PrintTo(BundleCase const& bundle, std::ostream* out)
{
    *out << bundle.size << "/" << bundle.name;
}

// Neighbours in this order are a quarter turn apart, and the frame test wraps from the last back
// to the first.
std::string const mainViews[] = { "Anterior", "Lateral", "Posterior", "Medial" };

bool isMainView(std::string const& name)
{
    return name == "Anterior" || name == "Lateral" || name == "Posterior" || name == "Medial";
}

// Drops the last component of a path, so "a/b/c.png" gives "a/b"; a path without a slash gives an
// empty string.
std::string folderOf(std::string const& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The main view a derived view turns from: its "v", else its name's prefix.
std::string mainViewOf(ContentElement const& view)
{
    std::string v = view.attribute("v");
    if (isMainView(v))
        return v;
    // The first three letters decide, so a header starting with "Pos" gives Posterior; whatever
    // matches none of the three counts as Anterior.
    std::string prefix = view.attribute("header").substr(0, 3);
    return prefix == "Lat" ? "Lateral" : prefix == "Pos" ? "Posterior" : prefix == "Med" ? "Medial" : "Anterior";
}

// Reads the size from the fixed start of a PNG: eight signature bytes, four of chunk length, four
// of chunk type, then width and height, each four bytes with the highest first. Width bytes 0, 0,
// 2, 88 give 2 * 256 + 88 = 600. A file under 24 bytes answers false and leaves both outputs
// untouched.
bool pngSize(std::string const& path, unsigned& width, unsigned& height)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    width = static_cast<unsigned>(header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]);
    height = static_cast<unsigned>(header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]);
    return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

// The app's own resources that the engine and the screens load by name.
std::vector<std::string> const fixedNames {
    "Anterior.png", "Lateral.png", "Medial.png", "Posterior.png", "Superior.png", "Inferior.png", "Trans Section.png", "Cross Section.png",
    "Legends.png", "flags.png", "flagsmedia.png", "flagsnote.png", "flagsmedianote.png", "flagscustom.png", "infoButton.png", "img_small.png",
    "video_small.png", "sound.png", "x.png", "legends_for_bubble.png", "Right.wav", "Wrong.wav", "quiz_circle.png", "correct.png", "wrong.png",
    "alert_bg.png", "cancel_btn.png", "other_btn.png", "switchThumb.png", "switchBlueBg.png", "switchOffPlain.png", "home.png",
    "MenuEar.png", "MenuBack.png", "Default.png", "Default-568h@2x.png", "customPinPopoverBg.png", "customPinArrow.png", "colorWheel.png",
    "picker_icon.png", "Stars.png", "StarsSmall.png", "playMovie.png", "en.lproj/Localizable.strings",
};

class BundleFiles : public testing::TestWithParam<BundleCase> {
protected:
    // A skip in SetUp keeps the test body from running, so a skipped test does not touch m_content
    // while it is still null. Only a full-size bundle may be skipped; a reduced one is read
    // without this check.
    void SetUp() override
    {
        m_folder = bundleFolder(GetParam().size, GetParam().name);
        if (GetParam().size == "full" && !fileExists(m_folder + "/Velmora.xml"))
            GTEST_SKIP() << "full-size bundles not built (VELMORA_FULL_BUNDLES=OFF)";
        m_content = readContentFile(m_folder);
    }

    // Counts the check as well as making it, so a test can tell afterwards that its loops found
    // something to look at. A missing file does not stop the test, so one run can list several.
    void expectFile(std::string const& relative, std::string const& why)
    {
        ++m_checked;
        EXPECT_TRUE(fileExists(m_folder + "/" + relative)) << relative << " (" << why << ")";
    }

    std::string m_folder;
    std::unique_ptr<ContentElement> m_content;
    int m_checked { 0 };
};

TEST_P(BundleFiles, ViewPicturesExistAtThePictureSize)
{
    // The reduced pictures are a quarter of the full size on each side: 600 / 4 = 150 and 788 / 4
    // = 197.
    unsigned wantedWidth = GetParam().size == "full" ? 600 : 150;
    unsigned wantedHeight = GetParam().size == "full" ? 788 : 197;
    for (auto const* view : m_content->descendants("view")) {
        std::string src = view->attribute("src");
        expectFile(src, "view picture");
        unsigned width = 0, height = 0;
        ASSERT_TRUE(pngSize(m_folder + "/" + src, width, height)) << src;
        EXPECT_EQ(width, wantedWidth) << src;
        EXPECT_EQ(height, wantedHeight) << src;
    }
    EXPECT_GT(m_checked, 0);
}

TEST_P(BundleFiles, QuarterTurnFramesExistExceptWhereLeftOutOnPurpose)
{
    std::set<std::string> partsWithoutFrames;
    for (auto const* part : m_content->descendants("part")) {
        auto const* views = part->child("views");
        ASSERT_NE(views, nullptr) << part->attribute("header");
        std::map<std::string, std::string> sources;
        for (auto const* view : views->childrenNamed("view"))
            sources[view->attribute("header")] = view->attribute("src");
        // A part without all four main views has no full turn to check.
        if (!sources.count("Anterior") || !sources.count("Lateral") || !sources.count("Posterior") || !sources.count("Medial"))
            continue;
        int present = 0;
        // Each of the four turns has eight frames, named _10 to _80, in a folder named after the
        // view it leaves: Anterior/Lateral_10.png beside the Anterior picture. The last turn goes
        // from Medial to Anterior, as (3 + 1) % 4 = 0.
        for (int quarter = 0; quarter < 4; ++quarter) {
            std::string const& from = mainViews[quarter];
            std::string const& to = mainViews[(quarter + 1) % 4];
            for (int k = 1; k <= 8; ++k)
                present += fileExists(m_folder + "/" + folderOf(sources[from]) + "/" + from + "/" + to + "_" + std::to_string(k) + "0.png");
        }
        // Frames come all together or not at all: 0 puts the part on the list compared below, and
        // 1 to 31 fails, as 4 * 8 = 32 are wanted.
        if (present == 0)
            partsWithoutFrames.insert(part->attribute("header"));
        else
            EXPECT_EQ(present, 32) << part->attribute("header");
    }
    // One part's missing frames exercise the missing-frame paths.
    std::set<std::string> expected = GetParam().name.rfind("main", 0) == 0 ? std::set<std::string> { "Meniscus" } : std::set<std::string> {};
    // rfind at position 0 asks whether the name starts with "main", so main-reversed expects the
    // same gap as main, and the area bundles expect none.
    EXPECT_EQ(partsWithoutFrames, expected);
}

TEST_P(BundleFiles, AdditionalViewsHaveForwardOrReverseFrames)
{
    int reverse = 0;
    int turns = 0;
    for (auto const* view : m_content->descendants("view")) {
        std::string header = view->attribute("header");
        std::string src = view->attribute("src");
        if (isMainView(header) || header.find("Scan") != std::string::npos)
            continue;
        std::string main = mainViewOf(*view);
        int forward = 0, backward = 0;
        for (int k = 1; k <= 8; ++k) {
            // Forward frames lie in the main view's folder and are named after this view; reverse
            // ones swap the two names.
            forward += fileExists(m_folder + "/" + folderOf(src) + "/" + main + "/" + header + "_" + std::to_string(k) + "0.png");
            backward += fileExists(m_folder + "/" + folderOf(src) + "/" + header + "/" + main + "_" + std::to_string(k) + "0.png");
        }
        // Exactly one direction must be complete and the other absent, so a half-written set or a
        // doubled one fails.
        EXPECT_TRUE((forward == 8 && backward == 0) || (forward == 0 && backward == 8)) << src << ": " << forward << " forward, " << backward << " reverse";
        reverse += backward == 8;
        ++turns;
    }
    EXPECT_GT(turns, 0);
    if (GetParam().name.rfind("main", 0) == 0) {
        EXPECT_EQ(reverse, 2) << "one part (Chest) keeps reverse folders for the renderer's tests";
    }
}

TEST_P(BundleFiles, MediaMoviesAndSoundsExist)
{
    for (auto const* item : m_content->descendants("item")) {
        // The keys are optional, so only those an item carries are checked.
        for (auto key : { "animation_filename", "preview_filename", "path" })
            if (item->has(key))
                expectFile(item->attribute(key), std::string("item ") + item->attribute("id") + " " + key);
    }
    for (auto const* movie : m_content->descendants("movie")) {
        std::string src = movie->attribute("src");
        if (src == "movies/missing.mp4")
            EXPECT_FALSE(fileExists(m_folder + "/" + src)) << "the missing movie must stay missing";
        else
            expectFile(src, "movie " + movie->attribute("title"));
    }
    EXPECT_GT(m_checked, 10);
}

TEST_P(BundleFiles, AppResourcesExist)
{
    for (auto const& name : fixedNames)
        expectFile(name, "app resource");
    // A header on the content element marks area content, and the plist must be there exactly
    // then.
    bool area = m_content->has("header");
    EXPECT_EQ(fileExists(m_folder + "/fastnavigation.plist"), area) << "only area content has the quick-navigation plist";
}

std::vector<BundleCase> everyBundle()
{
    std::vector<BundleCase> cases;
    for (auto size : { "reduced", "full" })
        for (auto name : { "main", "main-reversed", "area", "area-quicknav" })
            cases.push_back({ size, name });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleFiles, testing::ValuesIn(everyBundle()), [](testing::TestParamInfo<BundleCase> const& info) {
    std::string name = info.param.size + "_" + info.param.name;
    // GoogleTest allows only letters, digits and underscores in these names, so
    // reduced_main-reversed becomes reduced_main_reversed.
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
});

}
