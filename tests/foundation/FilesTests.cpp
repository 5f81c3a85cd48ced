/*
 * Checks path arithmetic on plain strings, the folders of the app's home, and file operations on
 * real files. The path operations need no disk; the other tests make a temporary home first and
 * take their paths from it, so that home must live as long as the files are in use. Failures are
 * expected as return values: false, a null handle or an empty result, in places with an NSError
 * filled in.
 */
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSFileHandle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"

#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(Paths, ComponentOperations)
{
    // The rows hold the edge cases. A slash at the end is ignored, so "/a/b/" has the last
    // component "b" and the parent "/a". A dot starts an extension neither at the front of a name
    // (".hidden") nor in a folder's name ("a.b/c"). The root is its own last component and its own
    // parent, whereas a bare name has an empty parent.
    struct Case {
        std::string path;
        std::string last, extension, withoutExtension, withoutLast;
    } cases[] = {
        { "/a/b/Thigh.png", "Thigh.png", "png", "/a/b/Thigh", "/a/b" },
        { "Body/Ant. Superior_10.png", "Ant. Superior_10.png", "png", "Body/Ant. Superior_10", "Body" },
        { "/a/b/", "b", "", "/a/b", "/a" },
        { "/top", "top", "", "/top", "/" },
        { "name", "name", "", "name", "" },
        { "a.b/c", "c", "", "a.b/c", "a.b" },
        { ".hidden", ".hidden", "", ".hidden", "" },
        { "/", "/", "", "/", "/" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lastPathComponent(c.path), c.last);
        EXPECT_EQ(pathExtension(c.path), c.extension);
        EXPECT_EQ(stringByDeletingPathExtension(c.path), c.withoutExtension);
        EXPECT_EQ(stringByDeletingLastPathComponent(c.path), c.withoutLast);
    }
    // Joining leaves one slash between the parts even if both bring one, and an empty first part
    // adds none, so a relative name stays relative.
    EXPECT_EQ(stringByAppendingPathComponent("/a/", "/b"), "/a/b");
    EXPECT_EQ(stringByAppendingPathComponent("", "b"), "b");
    EXPECT_EQ(stringByAppendingPathComponent("/", "b"), "/b");
    EXPECT_EQ(stringByAppendingPathExtension("/a/notes", "plist"), "/a/notes.plist");
    EXPECT_EQ(pathComponents("/a/b"), (std::vector<std::string> { "/", "a", "b" }));
    // The doubled slash inside counts once, but the one at the end becomes a component of its own,
    // unlike in lastPathComponent.
    EXPECT_EQ(pathComponents("a//b/"), (std::vector<std::string> { "a", "b", "/" }));
}

TEST(Paths, AppHomeFoldersAreMadeOnFirstUse)
{
    TemporaryAppHome home;
    EXPECT_EQ(NSHomeDirectory(), home.path());
    auto documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0], home.file("Documents"));
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true)[0], home.file("Library/Caches"));
    // With expansion off the path keeps its tilde; stringByExpandingTildeInPath must then lead to
    // the same home.
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, false)[0], "~/Library/Caches");
    EXPECT_EQ(stringByExpandingTildeInPath("~/Library/Caches/views_thumbs"), home.file("Library/Caches/views_thumbs"));
    // Library/Preferences is not asked for above, yet it must exist by now too. The flag is needed
    // because a plain file of that name would also count as existing.
    for (const char* folder : { "Documents", "Library/Caches", "Library/Preferences" }) {
        bool isDirectory = false;
        EXPECT_TRUE(NSFileManager::defaultManager().fileExistsAtPath(home.file(folder), &isDirectory) && isDirectory) << folder;
    }
}

// GLib reads $XDG_DATA_HOME once per process, so the home is asked for in a
// fresh process of this program (the "threadsafe" death-test style starts one).
TEST(Paths, HomeFallsBackToTheXdgDataFolder)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so its changes to the environment do not reach this
    // process. The inner braces end the scratch home before std::exit, which does not run the
    // destructors of locals, and the exit status carries the result back.
    EXPECT_EXIT(
        {
            bool followed = false;
            {
                TemporaryAppHome scratch;
                unsetenv("VELMORA_HOME");
                setenv("XDG_DATA_HOME", scratch.file("data").c_str(), 1);
                std::string home = NSHomeDirectory();
                followed = home == scratch.file("data/velmora");
                if (!followed)
                    std::fprintf(stderr, "home %s, not in %s\n", home.c_str(), scratch.file("data").c_str());
            }
            std::exit(followed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Files, ExistsListCopyMoveRemove)
{
    TemporaryAppHome home;
    auto& files = NSFileManager::defaultManager();
    auto folder = home.file("Documents/thumbs");
    NSError error;
    ASSERT_TRUE(files.createDirectoryAtPath(folder + "/deep", true, &error)) << error.localizedDescription;
    // The parent "x" is missing, and without the intermediate flag it is not made.
    EXPECT_FALSE(files.createDirectoryAtPath(home.file("x/y"), false));
    ASSERT_TRUE(files.createFileAtPath(folder + "/b.png", "bb"));
    ASSERT_TRUE(files.createFileAtPath(folder + "/a.png", "a"));
    // Files and folders are listed together in name order, although b.png was written before
    // a.png.
    EXPECT_EQ(*files.contentsOfDirectoryAtPath(folder), (std::vector<std::string> { "a.png", "b.png", "deep" }));
    EXPECT_EQ(files.fileSizeAtPath(folder + "/b.png"), 2u);

    EXPECT_TRUE(files.copyItemAtPath(folder, home.file("copy")));
    EXPECT_TRUE(files.fileExistsAtPath(home.file("copy/a.png")));
    EXPECT_FALSE(files.copyItemAtPath(folder + "/a.png", folder + "/b.png", &error)) << "never overwrites";
    EXPECT_EQ(stringWithContentsOfFile(folder + "/b.png"), "bb");

    EXPECT_TRUE(files.moveItemAtPath(folder + "/a.png", folder + "/c.png"));
    EXPECT_FALSE(files.fileExistsAtPath(folder + "/a.png"));
    EXPECT_TRUE(files.removeItemAtPath(folder));
    EXPECT_FALSE(files.fileExistsAtPath(folder));
    EXPECT_FALSE(files.removeItemAtPath(folder, &error));
    EXPECT_FALSE(error.localizedDescription.empty());
    // A folder that is gone gives a result that tests false, so it can be told from an empty
    // folder. The file read next went with it: c.png is where the move above had put a.png.
    EXPECT_FALSE(files.contentsOfDirectoryAtPath(folder));
    EXPECT_FALSE(dataWithContentsOfFile(folder + "/c.png"));
}

TEST(Files, FileHandleAppendsAndTruncates)
{
    TemporaryAppHome home;
    auto path = NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true)[0] + "/movie.mp4.part";
    EXPECT_EQ(NSFileHandle::fileHandleForWritingAtPath(path), nullptr) << "the file must exist";
    auto handle = NSFileHandle::fileHandleForWritingCreatingAtPath(path, true);
    ASSERT_TRUE(handle);
    handle->writeData("first ");
    handle->closeFile();

    auto resume = NSFileHandle::fileHandleForWritingAtPath(path);
    ASSERT_TRUE(resume);
    // The offset returned is the length of "first ", 6 bytes. Seeking there before writing is what
    // makes the new data follow the old.
    EXPECT_EQ(resume->seekToEndOfFile(), 6u);
    resume->writeData("second");
    resume.reset(); // closes
    EXPECT_EQ(stringWithContentsOfFile(path), "first second");

    // Passing true also empties a file that exists: the 12 bytes of "first second" are gone, and
    // "x" is the whole content at the end.
    auto restart = NSFileHandle::fileHandleForWritingCreatingAtPath(path, true);
    restart->writeData("x");
    restart->closeFile();
    EXPECT_FALSE(restart->failed());
    // Writing to a closed handle neither throws nor touches the file; the failure shows in
    // failed(), so a writer has to ask for it.
    restart->writeData("after close");
    EXPECT_TRUE(restart->failed());
    EXPECT_EQ(stringWithContentsOfFile(path), "x");
}

} // namespace
