/*
 * Checks how Store keeps the on and off state of pins, the user's own pins and notes, and the
 * files behind them. readDictOfFlags loads the flags file or builds a new table with every pin on,
 * setState changes it in memory, and saveSettingsFlags writes it back. Custom pins and notes are
 * read when a new Store is made and written by saveCustomPinsToFile. File names depend on the
 * content and the language. resetInstance followed by instance acts as a new launch, so what
 * survives it must have come from disk.
 */
#include "ContentTest.h"

#include "content/MainManager.h"
#include "content/Store.h"
#include "content/UserFiles.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Writes a flag table as titles with "+" for on and "-" for off, in the table's own order, so one
// comparison covers titles, states and order. A value that is not a table gives an empty list.
std::vector<std::string> titlesOf(const Value& table)
{
    std::vector<std::string> titles;
    if (auto* pins = table.asDictionary()) {
        for (auto& [title, flag] : *pins)
            titles.push_back(title + (flag.boolValue() ? "+" : "-"));
    }
    return titles;
}

using Titles = std::vector<std::string>;

// Reads the default stored under the system's name plus "_flags". A missing entry also reads as
// false, so this cannot show that a default was left unset.
bool defaultsFlag(const std::string& system)
{
    return NSUserDefaults::standardUserDefaults().boolForKey(system + "_flags");
}

}

using PinFlagsTest = ContentTest;

TEST_F(PinFlagsTest, FirstLaunchSwitchesOnEveryPinOfTheCurrentPart)
{
    load("body.xml");
    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_EQ(store->flagsFilePath(), home.file("Documents/.flagsSettings_Body_en.plist"));
    ASSERT_EQ(store->dictFlags().allKeys(), std::vector<std::string> { "Body" });
    // Every pin placed below the current part, once, in document order; a
    // point without inode (999) has no title and no flag.
    EXPECT_EQ(titlesOf(store->dictFlags()["Body"]), (Titles { "Heart+", "Lung+", "Liver+", "Rib+", "Nerve+" }));
    EXPECT_TRUE(defaultsFlag("Body"));

    // The new table is on disk as soon as readDictOfFlags returns; no separate save is needed.
    auto written = PropertyList::dictionaryWithContentsOfFile(store->flagsFilePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, store->dictFlags());
}

TEST_F(PinFlagsTest, AnExistingFileIsKeptAsItIs)
{
    load("body.xml");
    Dictionary saved { { "Body", Dictionary { { "Heart", false }, { "Lung", true } } } };
    // The saved table lists two of the five pins, so any merging with the content would show up as
    // extra entries.
    ASSERT_TRUE(PropertyList::write(Value(saved), Store::instance()->flagsFilePath()));
    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_EQ(store->dictFlags(), saved);
    // New pins of the content read as off; no default is touched.
    EXPECT_FALSE(store->stateOfPin("Rib", "Body"));
    // Asks for the object instead of the bool, because boolForKey gives false both for a missing
    // entry and for a stored false.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().objectForKey("Body_flags").isNull());
}

TEST_F(PinFlagsTest, ACorruptFileIsSetAsideBeforeTheFlagsAreRebuilt)
{
    load("body.xml");
    auto store = Store::instance();
    // The path stays the same in both rounds, so the second damaged file meets a ".corrupt" copy
    // that already exists and has to take the next number.
    auto path = store->flagsFilePath();
    // Every damaged copy is kept, numbered.
    std::pair<std::string, std::string> cases[] = {
        { "<?xml version=\"1.0\"?><plist><dict><key>Body", ".corrupt" },
        { "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>", ".corrupt.2" },
    };
    for (auto& [corrupt, aside] : cases) {
        ASSERT_TRUE(writeToFile(corrupt, path, false));
        store->readDictOfFlags();
        EXPECT_EQ(titlesOf(store->dictFlags()["Body"]).size(), 5u);
        EXPECT_EQ(stringWithContentsOfFile(path + aside), corrupt);
        EXPECT_TRUE(PropertyList::dictionaryWithContentsOfFile(path));
    }
    // The second round must not have replaced the copy made in the first.
    EXPECT_EQ(stringWithContentsOfFile(path + ".corrupt"), cases[0].first);
}

TEST_F(PinFlagsTest, FlagsNotYetReadAreNeverSavedOverTheFile)
{
    load("body.xml");
    Dictionary saved { { "Body", Dictionary { { "Heart", false } } } };
    auto path = Store::instance()->flagsFilePath();
    ASSERT_TRUE(PropertyList::write(Value(saved), path));
    // A save before the main screen has read the flags (a settings panel
    // closed early) leaves the user's file as it is.
    Store::instance()->saveSettingsFlags();
    EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(path), saved);
}

TEST_F(PinFlagsTest, StatesAreAskedAndSetPerSystem)
{
    load("body.xml");
    auto store = Store::instance();
    store->readDictOfFlags();

    store->setState(false, "Heart", "Body");
    EXPECT_FALSE(store->stateOfPin("Heart", "Body"));
    // Without a system name the title is looked up in the tables at hand, so the change made for
    // Body is seen here too.
    EXPECT_FALSE(store->stateOfPin("Heart"));
    EXPECT_TRUE(store->systemHaveFlag("Body", "Heart"));

    // Unknown systems answer NO and take nothing.
    store->setState(true, "Heart", "Nowhere");
    EXPECT_FALSE(store->stateOfPin("Heart", "Nowhere"));
    EXPECT_FALSE(store->systemHaveFlag("Nowhere", "Heart"));

    // Without a system only tables that list the title change.
    store->setState(true, "Heart");
    // Body's table does not list Appendix and no system is named, so this call has nowhere to put
    // it and adds nothing.
    store->setState(true, "Appendix");
    EXPECT_TRUE(store->stateOfPin("Heart"));
    EXPECT_FALSE(store->systemHaveFlag("Body", "Appendix"));

    // With a system an entry is added to an existing table.
    store->setState(true, "Appendix", "Body");
    EXPECT_TRUE(store->stateOfPin("Appendix", "Body"));

    // Covers the entries the table has now, so Appendix, added by hand a moment ago, is switched
    // off with the pins from the content.
    store->setStateForAllOfSystem(false, "Body");
    for (auto& title : { "Heart", "Lung", "Appendix" })
        EXPECT_FALSE(store->stateOfPin(title)) << title;
}

TEST_F(PinFlagsTest, AreaContentKeepsFlagsPerLevelAndShareColouredTables)
{
    load("area.xml");
    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_EQ(store->flagsFilePath(), home.file("Documents/.flagsSettings_Velmora_en.plist"));
    // One table per level, keyed by the level's header, with the coloured layer listed before its
    // plain layer. The file itself is named after the area, Velmora, not after a level.
    EXPECT_EQ(store->dictFlags().allKeys(), (std::vector<std::string> { "Leg", "Leg - L2 Colored", "Leg - L2" }));
    EXPECT_EQ(titlesOf(store->dictFlags()["Leg"]), Titles { "Femur+" });
    EXPECT_EQ(titlesOf(store->dictFlags()["Leg - L2 Colored"]), Titles { "Vein+" });
    EXPECT_EQ(titlesOf(store->dictFlags()["Leg - L2"]), Titles { "Vein+" });
    EXPECT_TRUE(defaultsFlag("Leg"));
    EXPECT_TRUE(defaultsFlag("Leg - L2 Colored"));
    // Thigh is not on the level chain.
    EXPECT_FALSE(store->stateOfPin("Muscle"));

    // One table under two names while the process runs.
    store->setState(false, "Vein", "Leg - L2");
    EXPECT_FALSE(store->stateOfPin("Vein", "Leg - L2 Colored"));
    store->setStateForAllOfSystem(true, "Leg - L2 Colored");
    EXPECT_TRUE(store->stateOfPin("Vein", "Leg - L2"));
}

TEST_F(PinFlagsTest, AreaFlagsSavedAtADeeperLevelAreReadAtTheNextLaunch)
{
    load("area.xml");
    auto manager = MainManager::center();
    Store::instance()->readDictOfFlags();
    // The save happens while Thigh is current. If the file name followed the current part, the
    // next launch, which starts at Leg, would look for a different file and lose the change.
    manager->enterToPart(part("Thigh"));
    Store::instance()->setState(false, "Femur", "Leg");
    Store::instance()->saveSettingsFlags();

    // Both shared objects are dropped before loading again, so the flags checked below can come
    // from the file alone.
    Store::resetInstance();
    MainManager::resetCenter();
    load("area.xml");
    Store::instance()->readDictOfFlags();
    EXPECT_FALSE(Store::instance()->stateOfPin("Femur", "Leg"));
    EXPECT_TRUE(Store::instance()->stateOfPin("Vein", "Leg - L2"));
}

TEST_F(PinFlagsTest, AreaFlagsUnderTheOldPartNamesAreReadOnce)
{
    load("area.xml");
    // Saved by an earlier version after the user changed them at two levels;
    // the later save is the one that counts.
    Dictionary older { { "Leg", Dictionary { { "Femur", true } } } };
    Dictionary newer { { "Leg", Dictionary { { "Femur", false } } } };
    auto legFile = home.file("Documents/.flagsSettings_Leg_en.plist");
    auto thighFile = home.file("Documents/.flagsSettings_Thigh_en.plist");
    ASSERT_TRUE(PropertyList::write(Value(older), legFile));
    ASSERT_TRUE(PropertyList::write(Value(newer), thighFile));
    // Sets the two files clearly an hour apart. Written one right after the other, they could
    // carry the same time and leave the choice between them open.
    std::filesystem::last_write_time(legFile, std::filesystem::last_write_time(thighFile) - std::chrono::hours(1));

    auto store = Store::instance();
    // With no file under the area's name, the newer of the two part files is taken, and its table
    // is written to the area's own file at once.
    store->readDictOfFlags();
    EXPECT_EQ(store->dictFlags(), newer);
    EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(store->flagsFilePath()), newer);
    // From now on the area's own file is the one read.
    ASSERT_TRUE(PropertyList::write(Value(older), legFile));
    // The Leg file has just been written and is now the newest, yet it is ignored because the
    // area's file exists. Old names are a fallback, not a rival source.
    store->readDictOfFlags();
    EXPECT_EQ(store->dictFlags(), newer);
}

TEST_F(PinFlagsTest, LongHeadersMakeNamesTheFileSystemTakes)
{
    // 80 characters of three bytes make 240 bytes. With ".flagsSettings_" in front and "_en.plist"
    // behind, the name would be 264 bytes, more than the 255 that common file systems take.
    std::string cjk;
    for (int i = 0; i < 80; ++i)
        cjk += "\u80f8";
    putContentInBundle("body.xml", "header=\"Body\"", "header=\"" + cjk + "\"");
    auto error = MainManager::center()->loadXMLFileAtPath(bundleFile("Velmora.xml"));
    ASSERT_FALSE(error);
    MainManager::center()->getParts();
    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_TRUE(std::filesystem::exists(store->flagsFilePath()));
    // Just the file name is shortened; the table is still keyed by the full header.
    EXPECT_TRUE(store->stateOfPin("Heart", cjk));
    // The name must also leave room for the ending of a numbered damaged copy, or setting a bad
    // file aside would fail for long headers.
    EXPECT_LE(std::filesystem::path(store->flagsFilePath()).filename().string().size() + std::string(".corrupt.99").size(), 255u);

    // Covers the names that need no shortening. The last row sits exactly on the limit, where an
    // off-by-one would already cut it.
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        { "a short header stays as it is", "Chest", "Chest" },
        { "a slash cannot leave the folder", "Arm/Hand", "Arm_Hand" },
        { "exactly the limit stays", std::string(kMaxFileNamePart, 'a'), std::string(kMaxFileNamePart, 'a') },
    };
    for (auto& c : cases)
        EXPECT_EQ(safeFileNamePart(c.text), c.expected) << c.name;
    // Long names keep their start and stay apart by the hash of the whole.
    auto first = safeFileNamePart(cjk + "A");
    auto second = safeFileNamePart(cjk + "B");
    EXPECT_NE(first, second);
    EXPECT_LE(first.size(), kMaxFileNamePart);
    EXPECT_EQ(first.compare(0, 3, "\u80f8"), 0);
    // The same header must give the same name each time, or a saved file would not be found at the
    // next launch.
    EXPECT_EQ(first, safeFileNamePart(cjk + "A"));
}

TEST_F(PinFlagsTest, LevelsAreTheFirstSubPartOfEachLevel)
{
    load("body.xml");
    // Follows the first sub-part down from Body. At Trunk this is Chest, so Trunk's layers are not
    // among the levels.
    auto levels = Store::arrayLevelsFromLevel(part("Body"));
    std::vector<std::string> headers;
    for (auto& level : levels)
        headers.push_back(level->header().value_or("?"));
    EXPECT_EQ(headers, (std::vector<std::string> { "Body", "Trunk", "Chest" }));
    auto appended = Store::arrayLevelsFromLevel(part("Arm"), levels);
    // Levels passed in are kept in front and the new ones follow: three from Body, then three from
    // Arm, which starts at index 3.
    EXPECT_EQ(appended.size(), 6u);
    EXPECT_EQ(appended[3], part("Arm"));
}

TEST_F(PinFlagsTest, UserPinFilesRoundTripPerLanguage)
{
    auto store = Store::instance();
    // Mixes fractions, whole numbers, text, a bool and an empty string, the kinds of values a pin
    // record has to carry through the file.
    Dictionary record { { "x", 12.5 }, { "y", 40 }, { "Label", "My pin" }, { "on", true }, { "id", 3 }, { "part", "Body" }, { "view", "Anterior" }, { "note", "" } };
    store->customPins().set("Body", Dictionary { { "Anterior", Dictionary { { "3", record } } } });
    store->pinsNotes().set("Body", Dictionary { { "1", "A note" } });
    store->saveCustomPinsToFile();
    EXPECT_TRUE(std::filesystem::exists(home.file("Documents/custompins_en.plist")));
    EXPECT_TRUE(std::filesystem::exists(home.file("Documents/notes_en.plist")));

    Store::resetInstance();
    auto reread = Store::instance();
    EXPECT_EQ(reread->customPins()["Body"]["Anterior"]["3"]["Label"].stringValue(), "My pin");
    EXPECT_EQ(reread->pinsNotes()["Body"]["1"].stringValue(), "A note");
    // Nested levels stay editable in place.
    reread->customPins().find("Body")->asDictionary()->find("Anterior")->asDictionary()->set("4", record);
    EXPECT_EQ(reread->customPins()["Body"]["Anterior"].count(), 2u);
}

TEST_F(PinFlagsTest, DamagedUserPinFilesAreKeptAsideNeverReplacedByLess)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "garbage", "not a property list" },
        { "truncated", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Body</key>\n\t<dict>\n\t\t<key>1</key>" },
        { "not a table", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a note</string></array></plist>" },
    };
    auto notes = home.file("Documents/notes_en.plist");
    auto pins = home.file("Documents/custompins_en.plist");
    // Number endings by round: the first damaged copy gets none, the next ones count from 2.
    std::string numbers[] = { "", ".2", ".3" };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Each round overwrites what the round before saved, so the same two paths are damaged
        // three times and each damaged version needs a name of its own.
        ASSERT_TRUE(writeToFile(cases[i].bytes, notes, false));
        ASSERT_TRUE(writeToFile(cases[i].bytes, pins, false));
        // Capturing has to begin before the new Store is made, because the files are read, and the
        // messages printed, while it is being created.
        testing::internal::CaptureStderr();
        Store::resetInstance();
        auto store = Store::instance();
        auto said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(store->pinsNotes().empty());
        EXPECT_TRUE(store->customPins().empty());
        // The message must contain the full path of the copy, so that the user can find the file
        // again.
        EXPECT_NE(said.find(notes + ".corrupt" + numbers[i]), std::string::npos) << said;
        EXPECT_NE(said.find(pins + ".corrupt" + numbers[i]), std::string::npos) << said;

        // The quit save writes what the user makes now; the damaged files stay.
        store->pinsNotes().set("Body", Dictionary { { "1", "A new note" } });
        store->saveCustomPinsToFile();
        EXPECT_EQ(stringWithContentsOfFile(notes + ".corrupt" + numbers[i]), cases[i].bytes);
        EXPECT_EQ(stringWithContentsOfFile(pins + ".corrupt" + numbers[i]), cases[i].bytes);
        // An unreadable file becomes an empty table here, so a failed save shows as a failed
        // comparison instead of an exception.
        EXPECT_EQ(PropertyList::dictionaryWithContentsOfFile(notes).value_or(Dictionary {})["Body"]["1"].stringValue(), "A new note");
    }
    // Every earlier copy is still there.
    EXPECT_EQ(stringWithContentsOfFile(notes + ".corrupt"), cases[0].bytes);
}

TEST_F(PinFlagsTest, SavesAKilledWriteLeftBehindAreClearedAtStart)
{
    load("body.xml");
    auto store = Store::instance();
    // A leftover is recognised by the exact name of one of the current files, then ".tmp-" and six
    // characters. The flags file is included, which is why content is loaded first.
    std::vector<std::string> stale {
        home.file("Documents/notes_en.plist.tmp-a1B2c3"),
        home.file("Documents/custompins_en.plist.tmp-XXXXXX"),
        store->flagsFilePath() + ".tmp-Zz0099",
    };
    // Near misses that must stay: one has a longer ending, the other belongs to the file of
    // another language.
    std::vector<std::string> kept {
        home.file("Documents/notes_en.plist.tmp-longer-name"),
        home.file("Documents/notes_fr.plist.tmp-a1B2c3"),
    };
    for (auto& path : stale)
        ASSERT_TRUE(writeToFile(std::string("half"), path, false));
    for (auto& path : kept)
        ASSERT_TRUE(writeToFile(std::string("other"), path, false));

    Store::resetInstance();
    // Making the new Store and reading the flags both have to happen before the check, since the
    // leftovers belong to files read at these two points.
    Store::instance()->readDictOfFlags();
    for (auto& path : stale)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (auto& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(PinFlagsTest, EachLanguageHasItsOwnFiles)
{
    load("body.xml");
    auto store = Store::instance();
    store->readDictOfFlags();
    store->setState(false, "Heart", "Body");
    // Both saves come before the switch of language, because the file names follow the language in
    // force.
    store->saveSettingsFlags();
    store->pinsNotes().set("Body", Dictionary { { "1", "English note" } });
    store->saveCustomPinsToFile();

    // The same Store gives the French path straight away, so the path is worked out on each call
    // and not kept from the start.
    setenv("LANGUAGE", "fr", 1);
    EXPECT_EQ(store->flagsFilePath(), home.file("Documents/.flagsSettings_Body_fr.plist"));
    store->readDictOfFlags();
    // A fresh table for the new language: every pin on again.
    EXPECT_TRUE(store->stateOfPin("Heart", "Body"));
    // Notes are read when a Store is made, so unlike the flags they need a new one before the
    // other language's file counts.
    Store::resetInstance();
    EXPECT_TRUE(Store::instance()->pinsNotes().empty());

    // The files of the earlier language stay and are found again.
    setenv("LANGUAGE", "en", 1);
    Store::resetInstance();
    EXPECT_EQ(Store::instance()->pinsNotes()["Body"]["1"].stringValue(), "English note");
    // Heart was switched off in English and rebuilt as on in French. Finding it off again shows
    // that the French table was not written over the English file.
    Store::instance()->readDictOfFlags();
    EXPECT_FALSE(Store::instance()->stateOfPin("Heart", "Body"));
}
