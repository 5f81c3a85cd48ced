/*
 * Drives the shared defaults store through typed writes, reloads from disk, registered fallbacks,
 * language lookup, damaged files and concurrent use. The store is one per process, so the tests
 * give it a temporary home to keep its file in. Values reach the disk with synchronize, and
 * resetStandardUserDefaults makes the next access start again from that file. A reload test
 * therefore has to go write, synchronize, reset, read, in that order.
 */
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

#include "support/ScopedLocale.h"
#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// Looks the store up on each call, so that no test keeps a reference across
// resetStandardUserDefaults.
NSUserDefaults& defaults() { return NSUserDefaults::standardUserDefaults(); }

TEST(UserDefaults, TypedValuesSurviveAReload)
{
    TemporaryAppHome home;
    defaults().setInteger(7, "kDragNDropQuizHighScoresKey");
    defaults().setFloat(0.25f, "slidersTransparency");
    defaults().setBool(true, "Thigh_flags");
    defaults().setObject("loaded", "firstloaded");
    defaults().setObject(Dictionary { { "pen", "1.0,0.5,0.0,1.0" } }, "settings");
    defaults().setObject(Array { "a", 2 }, "recent");
    // Without this save the reads after the reset would have no file to find their values in.
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(defaults().path(), home.file("Library/Preferences/Velmora.plist"));

    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(defaults().integerForKey("kDragNDropQuizHighScoresKey"), 7);
    EXPECT_FLOAT_EQ(defaults().floatForKey("slidersTransparency"), 0.25f);
    EXPECT_TRUE(defaults().boolForKey("Thigh_flags"));
    EXPECT_EQ(defaults().stringForKey("firstloaded"), "loaded");
    EXPECT_EQ((*defaults().dictionaryForKey("settings"))["pen"].stringValue(), "1.0,0.5,0.0,1.0");
    EXPECT_EQ(defaults().arrayForKey("recent")->size(), 2u);
}

TEST(UserDefaults, MissingAndMistypedKeysReadEmpty)
{
    TemporaryAppHome home;
    EXPECT_EQ(defaults().integerForKey("nothing"), 0);
    EXPECT_FALSE(defaults().boolForKey("nothing"));
    EXPECT_FALSE(defaults().stringForKey("nothing"));
    EXPECT_TRUE(defaults().objectForKey("nothing").isNull());

    defaults().setObject("YES", "flag");
    defaults().setInteger(12, "number");
    EXPECT_TRUE(defaults().boolForKey("flag"));
    // A number can be read as text, 12 as "12", but a scalar is not turned into a container: the
    // dictionary read below comes back empty.
    EXPECT_EQ(defaults().stringForKey("number"), "12");
    EXPECT_FALSE(defaults().dictionaryForKey("number"));

    defaults().setObject(Value(), "number"); // setObject:nil removes
    EXPECT_TRUE(defaults().objectForKey("number").isNull());
    defaults().removeObjectForKey("flag");
    EXPECT_FALSE(defaults().boolForKey("flag"));
}

TEST(UserDefaults, RegisteredDefaultsAreReadButNotWritten)
{
    TemporaryAppHome home;
    defaults().registerDefaults(Dictionary { { "volume", 0.5 } });
    // Nothing has been set yet, so the registered 0.5 answers. The explicit 0.9 below then takes
    // precedence and gives the file its one entry.
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("volume"), 0.5);
    defaults().setDouble(0.9, "volume");
    ASSERT_TRUE(defaults().synchronize());
    auto stored = PropertyList::dictionaryWithContentsOfFile(defaults().path());
    ASSERT_TRUE(stored);
    // The whole key list is compared, so any other key the store can answer, such as
    // AppleLanguages, would fail here if it were saved.
    EXPECT_EQ(stored->allKeys(), (std::vector<std::string> { "volume" }));
}

TEST(UserDefaults, PreferredLanguagesComeFromTheEnvironment)
{
    // Region and encoding are dropped, so fr_FR.UTF-8 becomes fr. With a C locale the language
    // list is ignored and en is the answer. Otherwise the list comes first and the locale's
    // language is added at the end: fr:en_GB with de_DE gives fr, en, de.
    struct Case {
        const char* name;
        const char* lang;
        const char* language;
        std::vector<std::string> expected;
    } cases[] = {
        { "nothing set", nullptr, nullptr, { "en" } },
        { "C locale", "C.UTF-8", "fr", { "en" } },
        { "French", "fr_FR.UTF-8", nullptr, { "fr" } },
        { "list", "de_DE.UTF-8", "fr:en_GB", { "fr", "en", "de" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The variables are in place before the store is first used in this pass, since the
        // expected languages derive from them.
        ScopedLocale locale(c.lang, c.language);
        TemporaryAppHome home;
        auto languages = defaults().arrayForKey("AppleLanguages");
        ASSERT_TRUE(languages);
        std::vector<std::string> got;
        for (auto& language : *languages)
            got.push_back(language.stringValue());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(UserDefaults, CorruptFileIsKeptAsideNotOverwritten)
{
    TemporaryAppHome home;
    auto path = preferencesDirectory() + "/Velmora.plist";
    std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    ASSERT_TRUE(writeToFile(garbage, path, false));
    // A file that cannot be parsed counts as empty: the key a gives the ordinary zero and no error
    // reaches the caller.
    EXPECT_EQ(defaults().integerForKey("a"), 0);
    EXPECT_EQ(stringWithContentsOfFile(path), garbage) << "reading must not touch the file";

    defaults().setInteger(3, "b");
    // By the time this returns, the damaged bytes have moved to .corrupt and a new file holding b
    // is at the path.
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(stringWithContentsOfFile(path + ".corrupt"), garbage);
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(defaults().integerForKey("b"), 3);

    // A second damaged file joins the first instead of replacing it; the
    // temporary file of a killed save goes at the next start.
    std::string truncated = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>b</key><integer>3";
    // This replaces the good file behind the store's back. The reset below is needed to drop the 3
    // still held in memory.
    ASSERT_TRUE(writeToFile(truncated, path, false));
    ASSERT_TRUE(writeToFile(std::string("half"), path + ".tmp-Ab12Cd", false));
    NSUserDefaults::resetStandardUserDefaults();
    // The text breaks off after the digit 3, and nothing from such a half-read file is used, so b
    // is 0 again.
    EXPECT_EQ(defaults().integerForKey("b"), 0);
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(path + ".tmp-Ab12Cd"));
    // No value was set since the reset, yet after this call the second damaged file must be at
    // .corrupt.2.
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(stringWithContentsOfFile(path + ".corrupt"), garbage);
    EXPECT_EQ(stringWithContentsOfFile(path + ".corrupt.2"), truncated);
}

TEST(UserDefaults, SafeFromManyThreads)
{
    TemporaryAppHome home;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // Each key has a single writer, so its final value is 199 however the threads
                // interleave. The read goes to the neighbour's key, with thread 3 wrapping round
                // to key0, to make reads and writes overlap. Saves happen at i = 0, 50, 100 and
                // 150.
                defaults().setInteger(i, "key" + std::to_string(t));
                (void)defaults().integerForKey("key" + std::to_string((t + 1) % 4));
                if (i % 50 == 0)
                    defaults().synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(defaults().integerForKey("key" + std::to_string(t)), 199);
}

} // namespace
