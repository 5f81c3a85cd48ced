/*
 * Builds a small resource bundle on disk for each test and checks how files, localized texts and
 * Info.plist values are looked up in it. The fixture writes the bundle in SetUp; a test then puts
 * a language into the user defaults, makes a bundle on the same folder and compares its answers
 * with paths under that folder. The two languages are filled unequally on purpose of the checks:
 * what one table lacks shows where a lookup falls back.
 */
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A tiny bundle: pictures at the top and in a folder, English and French
// tables, a French-only picture and an Info.plist with a localized name.
class Bundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = home_.file("Test.bundle");
        auto& files = NSFileManager::defaultManager();
        files.createDirectoryAtPath(root_ + "/Body/Anterior", true);
        files.createDirectoryAtPath(root_ + "/en.lproj", true);
        files.createDirectoryAtPath(root_ + "/fr.lproj", true);
        files.createFileAtPath(root_ + "/fastnavigation.plist", "<plist><array/></plist>");
        files.createFileAtPath(root_ + "/Body/Anterior/Thigh.png", "png");
        files.createFileAtPath(root_ + "/Body/Anterior/Calf.png", "png");
        files.createFileAtPath(root_ + "/fr.lproj/help.png", "png");
        // The English table has " - L", which the French one lacks, and no InfoPlist.strings is
        // written for English. The fallback tests depend on both gaps, so filling either changes
        // what they prove.
        files.createFileAtPath(root_ + "/en.lproj/Localizable.strings", "\"Mix Layers\" = \"Mix Layers\";\n\" - L\" = \" - L\";");
        files.createFileAtPath(root_ + "/fr.lproj/Localizable.strings", "\"Mix Layers\" = \"Mélanger\";\n\"Count %d\" = \"Nombre %d\";");
        files.createFileAtPath(root_ + "/fr.lproj/InfoPlist.strings", "CFBundleDisplayName = \"Atlas FR\";");
        PropertyList::write(Dictionary { { "CFBundleDisplayName", "Atlas" }, { "CFBundleVersion", "1.0" } }, root_ + "/Info.plist");
    }

    // The language is kept in the shared defaults, not in the returned bundle, so a test finishes
    // its checks in one language before it asks for another.
    NSBundle bundleIn(const char* language)
    {
        NSUserDefaults::standardUserDefaults().setObject(Array { language }, "AppleLanguages");
        return NSBundle(root_);
    }

    TemporaryAppHome home_;
    std::string root_;
};

TEST_F(Bundle, FindsResourcesAtTheTopInFoldersAndPerLocalization)
{
    auto bundle = bundleIn("fr");
    struct Case {
        const char* name;
        const char* type;
        const char* directory;
        const char* localization;
        // Empty where nothing may be found. "Thigh" without its directory is such a case, as the
        // search does not go down into folders; so is "Body", which is a folder, and "help" when
        // English is asked for by name, though the French picture exists.
        std::string expected;
    } cases[] = {
        { "fastnavigation", "plist", "", "", root_ + "/fastnavigation.plist" },
        { "fastnavigation.plist", "", "", "", root_ + "/fastnavigation.plist" },
        { "Thigh", "png", "Body/Anterior", "", root_ + "/Body/Anterior/Thigh.png" },
        { "Thigh", "png", "", "", "" },
        { "help", "png", "", "", root_ + "/fr.lproj/help.png" },
        { "help", "png", "", "en", "" },
        { "Body", "", "", "", "" },
        { "missing", "png", "", "", "" },
    };
    for (auto& c : cases)
        EXPECT_EQ(bundle.pathForResource(c.name, c.type, c.directory, c.localization), c.expected) << c.name << " in '" << c.directory << "'";
    // Thigh.png was created before Calf.png, yet Calf.png must come first: the list is in name
    // order, not in order of creation.
    EXPECT_EQ(bundle.pathsForResourcesOfType("png", "Body/Anterior"),
        (std::vector<std::string> { root_ + "/Body/Anterior/Calf.png", root_ + "/Body/Anterior/Thigh.png" }));
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string> { "en", "fr" }));
}

TEST_F(Bundle, LocalizedTextFallsBackToTheKey)
{
    auto french = bundleIn("fr");
    EXPECT_EQ(french.preferredLocalization(), "fr");
    EXPECT_EQ(french.localizedStringForKey("Mix Layers"), "Mélanger");
    EXPECT_EQ(french.localizedStringForKey(" - L"), " - L") << "missing in French: the key";
    EXPECT_EQ(french.localizedStringForKey("Unknown", "Default"), "Default");
    // The French InfoPlist.strings replaces the display name, while the version, absent from it,
    // still comes from Info.plist.
    EXPECT_EQ(french.objectForInfoDictionaryKey("CFBundleDisplayName").stringValue(), "Atlas FR");
    EXPECT_EQ(french.objectForInfoDictionaryKey("CFBundleVersion").stringValue(), "1.0");

    auto german = bundleIn("de"); // no German table: English
    EXPECT_EQ(german.preferredLocalization(), "en");
    EXPECT_EQ(german.objectForInfoDictionaryKey("CFBundleDisplayName").stringValue(), "Atlas");
}

TEST_F(Bundle, MainBundleIsTheOneSet)
{
    NSUserDefaults::standardUserDefaults().setObject(Array { "fr" }, "AppleLanguages");
    // The slash at the end must be gone from resourcePath(), or paths joined to it would hold two.
    NSBundle::setMainBundlePath(root_ + "/");
    EXPECT_EQ(NSBundle::mainBundle().resourcePath(), root_);
    EXPECT_EQ(NSLocalizedString("Mix Layers"), "Mélanger");
}

// A bundle named relative to the working folder (velmora --bundle bundles/x)
// keeps naming the same files once paths made from it are used elsewhere.
TEST_F(Bundle, ARelativePathIsTakenFromTheWorkingFolder)
{
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(root_).parent_path());
    NSBundle bundle("./Test.bundle/");
    // Going back before the checks shows that the path was resolved when the bundle was made;
    // resolved later, it would start from the wrong folder.
    std::filesystem::current_path(before);
    EXPECT_EQ(bundle.resourcePath(), root_);
    EXPECT_EQ(bundle.pathForResource("Thigh", "png", "Body/Anterior"), root_ + "/Body/Anterior/Thigh.png");
}

} // namespace
