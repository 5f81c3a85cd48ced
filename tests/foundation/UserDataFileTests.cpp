/*
 * Reads, writes and tidies property-list files in a throwaway home folder and checks what is left
 * on disk after each step. Damaged input moves to a numbered side file, a failed write keeps the
 * old content, and leftover temporaries go by the shape of their names. Each test creates its
 * TemporaryAppHome first, as its paths come from there. Stderr is captured around reads and writes
 * because silence is checked as well as the message.
 */
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDataFile.h"

#include "support/FileSizeLimit.h"
#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

TEST(UserDataFile, WhatCannotBeReadIsKeptAsideUnderTheNextFreeNumber)
{
    TemporaryAppHome home;
    auto path = home.file("notes_en.plist");
    struct Case {
        const char* name;
        std::string bytes;
        const char* aside;
    } cases[] = {
        { "garbage", "garbage", ".corrupt" },
        { "truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>", ".corrupt.2" },
        { "refused by the caller", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", ".corrupt.3" },
    };
    // The cases run in order on one path and depend on each other: each pass leaves its side file
    // behind, so the second finds .corrupt taken and the third finds .corrupt.2 taken too.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeToFile(c.bytes, path, false));
        testing::internal::CaptureStderr();
        // The third document is a complete property list with an array at its root, so it is this
        // predicate that turns it down.
        auto read = UserDataFile::read(path, "notes", [](const Value& value) { return value.isDictionary(); });
        auto said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(read);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(stringWithContentsOfFile(path + c.aside), c.bytes);
        EXPECT_NE(said.find("notes: "), std::string::npos) << said;
        EXPECT_NE(said.find(path + c.aside), std::string::npos) << said;
    }

    // A missing file is no damage; a good one reads as it is.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(UserDataFile::readDictionary(path, "notes").empty());
    // The loop has left nothing at this path, so this write creates the file anew.
    EXPECT_TRUE(UserDataFile::write(Value(Dictionary { { "a", 1 } }), path));
    EXPECT_EQ(UserDataFile::readDictionary(path, "notes")["a"].integerValue(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A write the disk does not take (here a file-size limit, which fails it as
// a full disk would) leaves the last good file and no temporary behind, and
// hands its reason to the caller instead of printing it.
TEST(UserDataFile, AWriteThatFailsLeavesTheFileAsItWasAndSaysWhy)
{
    TemporaryAppHome home;
    auto path = home.file("custompins_en.plist");
    ASSERT_TRUE(UserDataFile::write(Value(Dictionary { { "kept", 1 } }), path));
    auto lastGood = stringWithContentsOfFile(path);
    Dictionary bigger;
    for (int i = 0; i < 100; ++i)
        bigger.set("pin " + std::to_string(i), Value("a pin the disk has no room for"));
    NSError error;
    testing::internal::CaptureStderr();
    {
        // The limit equals the size of the last good file, which a hundred longer entries are
        // bound to exceed. It must end with this block, or the write further down would fail as
        // well.
        FileSizeLimit full(lastGood->size());
        EXPECT_FALSE(UserDataFile::write(Value(bigger), path, &error));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(error.localizedFailureReason, std::strerror(EFBIG));
    EXPECT_NE(error.localizedDescription.find(path), std::string::npos) << error.localizedDescription;
    EXPECT_EQ(stringWithContentsOfFile(path), lastGood);
    for (auto& entry : std::filesystem::directory_iterator(home.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    // The same dictionary goes through once the limit is lifted, so nothing but the limit stopped
    // it before.
    EXPECT_TRUE(UserDataFile::write(Value(bigger), path, &error));
    EXPECT_EQ(UserDataFile::readDictionary(path, "user pins").size(), 100u);
}

TEST(UserDataFile, OnlyTheTemporaryFilesOfThatFileAreCleared)
{
    TemporaryAppHome home;
    auto path = home.file("custompins_en.plist");
    ASSERT_TRUE(writeToFile(std::string("kept"), path, false));
    // A temporary is the full file name, .tmp- and six characters. The names to keep miss that by
    // one character fewer, one more, another file in front, or a different ending.
    std::string stale[] = { path + ".tmp-a1B2c3", path + ".tmp-XXXXXX" };
    std::string kept[] = { path + ".tmp-a1B2c", path + ".tmp-a1B2c3d", home.file("notes_en.plist.tmp-a1B2c3"), path + ".corrupt" };
    for (auto& file : stale)
        ASSERT_TRUE(writeToFile(std::string("half"), file, false));
    for (auto& file : kept)
        ASSERT_TRUE(writeToFile(std::string("other"), file, false));
    UserDataFile::removeStaleTemporaries(path);
    for (auto& file : stale)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (auto& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(stringWithContentsOfFile(path), "kept");
    // A folder that does not exist is nothing to clear.
    UserDataFile::removeStaleTemporaries(home.file("Nowhere/file.plist"));
}

}
