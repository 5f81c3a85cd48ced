/*
 * Drives the choice of an app language against real files: string tables in a fixture bundle and
 * the settings file locale.app in a Documents folder. Each test makes a Localize, changes the
 * language, and then looks at three results: the returned flag, the looked-up strings, and the
 * settings file parsed afresh from disk. The error text is checked where a language has no table.
 * Making a second instance shows what survives in the file.
 */
#include "kit/support/Localize.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "kit/KitFixtureBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A fresh app home and a small bundle with English and French tables.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle_.writeStrings("en", "\"Hello\" = \"Hello\";\n");
        bundle_.writeStrings("fr", "\"Hello\" = \"Bonjour\";\n");
    }

    std::shared_ptr<Localize> make() { return alloc_init<Localize>(); }

    // Parses the file anew on each call, so it shows what is on disk and not what an instance
    // remembers. The result is empty when the file can't be read as a dictionary, which differs
    // from a valid file with no entries.
    std::optional<Dictionary> storedFile() { return PropertyList::dictionaryWithContentsOfFile(documentsFile("locale.app")); }

    std::string documentsFile(const std::string& name) const { return bundle_.home().file("Documents/" + name); }

    KitFixtureBundle bundle_;
};

}

TEST_F(LocalizeTest, FirstUseWritesAnEmptySettingsFile)
{
    auto localize = make();
    auto stored = storedFile();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->empty());
    EXPECT_EQ(localize->getError(), "");
    // English has a table with this key, but no language has been chosen yet, so the lookup finds
    // nothing.
    EXPECT_EQ(localize->getLocalizedStringForKey("Hello"), std::nullopt);
}

TEST_F(LocalizeTest, ChoosingALanguageWithATable)
{
    auto localize = make();
    EXPECT_TRUE(localize->setLocaleForApplication("fr", false));
    EXPECT_TRUE(storedFile()->empty()) << "told not to store, nothing is written";
    EXPECT_TRUE(localize->setLocaleForApplication("fr", true));
    EXPECT_EQ((*storedFile())["language"], Value("fr"));
    EXPECT_EQ(localize->getLocalizedStringForKey("Hello"), "Bonjour");
    EXPECT_EQ(localize->getLocalizedStringForKey("Missing"), std::nullopt);
    // A new instance reads the stored choice back.
    EXPECT_EQ(make()->getLocalizedStringForKey("Hello"), "Bonjour");
}

TEST_F(LocalizeTest, LanguageWithoutTableFallsBackToEnglishWithAWarning)
{
    struct Case {
        const char* name;
        const char* language;
        bool overwrite;
    };
    // The last case passes false and still expects "en" on disk: with no language stored, the
    // fallback is written whatever the flag says. A language that has a table is not written under
    // the same flag.
    const Case cases[] = { { "unknown, overwrite", "xx", true }, { "none, overwrite", "", true }, { "unknown, first choice", "xx", false } };
    for (const Case& c : cases) {
        // The previous round left "fr" stored. Without the removal the case that passes false
        // would keep that choice and never reach the fallback.
        std::filesystem::remove(documentsFile("locale.app"));
        auto localize = make();
        EXPECT_FALSE(localize->setLocaleForApplication(c.language, c.overwrite)) << c.name;
        EXPECT_EQ((*storedFile())["language"], Value("en")) << c.name;
        EXPECT_NE(localize->getError().find("no localized string"), std::string::npos) << c.name;
        EXPECT_TRUE(localize->setLocaleForApplication("fr", true)) << c.name;
        EXPECT_EQ(localize->getError(), "") << c.name << ": a good choice clears the warning";
    }
}

TEST_F(LocalizeTest, TheStoredLanguageIsNotOverwrittenWhenToldNotTo)
{
    auto localize = make();
    ASSERT_TRUE(localize->setLocaleForApplication("fr", true));
    // The result is false and a warning is set even though French stays in use: the flag tells
    // whether the requested language was accepted.
    EXPECT_FALSE(localize->setLocaleForApplication("xx", false));
    EXPECT_EQ((*storedFile())["language"], Value("fr"));
    EXPECT_EQ(localize->getLocalizedStringForKey("Hello"), "Bonjour");
    EXPECT_FALSE(localize->getError().empty());
    EXPECT_FALSE(localize->setLocaleForApplication("xx", true));
    EXPECT_EQ((*storedFile())["language"], Value("en"));
}

TEST_F(LocalizeTest, SettingsFileIsReplacedWholeNeverTorn)
{
    auto localize = make();
    std::string file = documentsFile("locale.app");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_TRUE(localize->setLocaleForApplication("fr", true));
    // A new file is renamed over the old one (a new inode), so a reader or a
    // crash never meets a half-written file.
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    // Whatever was in the folder, only the finished file is left behind.
    std::vector<std::string> names;
    // One expected name also means that the unspecified order of a directory listing can't upset
    // the comparison.
    for (const auto& entry : std::filesystem::directory_iterator(bundle_.home().file("Documents")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "locale.app" });
    // A corrupt file is read as no settings and replaced by a valid one.
    std::ofstream(documentsFile("locale.app")) << "<plist><dict><key>language";
    // The temporary stream closed at the end of its statement, so the broken text is on disk
    // before this instance reads it.
    auto recovered = make();
    EXPECT_TRUE(storedFile());
    EXPECT_EQ(recovered->getLocalizedStringForKey("Hello"), std::nullopt);
}

TEST_F(LocalizeTest, CurrentLocaleIsTheFirstPreferredLanguageWithATable)
{
    auto localize = make();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObject(Array { "fr", "en" }, "AppleLanguages");
    EXPECT_EQ(localize->getCurrentLocale(), "fr");
    // French has a table and comes second, yet the answer is English: the list is not searched
    // past its first entry.
    defaults.setObject(Array { "de", "fr" }, "AppleLanguages");
    EXPECT_EQ(localize->getCurrentLocale(), "en") << "only the first preferred language counts";
    defaults.setObject(Array {}, "AppleLanguages");
    EXPECT_EQ(localize->getCurrentLocale(), "en");
}

TEST_F(LocalizeTest, SharedInstanceIsOne)
{
    EXPECT_EQ(Localize::getInstance(), Localize::getInstance());
}
