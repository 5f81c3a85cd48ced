// The builder's output is the same on every run, and its movies and sounds
// are real media of the planned lengths.
#include "BundleLocations.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// POSIX leaves this declaration to the program; runBuilder passes it on so the builder inherits
// the test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, so a caller that needs content must check
// the size.
std::string readFile(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Runs the builder and waits for it, with its own path as argv[0]. Answers the exit code, or -1
// when it could not be started or was ended by a signal.
int runBuilder(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), builderProgram());
    std::vector<char*> argv;
    // These pointers lead into the strings of `arguments`, which must not change until the spawn.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keys are relative to the folder, so the maps of two trees in different places can be compared
// entry by entry.
std::map<std::string, std::string> filesUnder(fs::path const& folder)
{
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

TEST(BundleBuilder, SecondRunWritesIdenticalBytes)
{
    TemporaryFolder output("velmora-bundle");
    ASSERT_EQ(runBuilder({ output.path(), "--reduced" }), 0);
    for (auto name : { "main", "main-reversed", "area", "area-quicknav" }) {
        auto built = filesUnder(bundleFolder("reduced", name));
        auto again = filesUnder(fs::path(output.path()) / name);
        // Two empty trees would also match, so the count shows that there is something to compare.
        ASSERT_GT(built.size(), 100u) << name;
        ASSERT_EQ(built.size(), again.size()) << name;
        // With equal counts, finding each built path in the second run also rules out extra files
        // there.
        for (auto const& [path, bytes] : built) {
            auto other = again.find(path);
            ASSERT_NE(other, again.end()) << name << "/" << path;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files.
            EXPECT_TRUE(bytes == other->second) << name << "/" << path << " differs between runs";
        }
    }
}

TEST(BundleBuilder, RejectsAMissingOutputFolderArgument)
{
    EXPECT_EQ(runBuilder({}), 2);
    EXPECT_EQ(runBuilder({ "--bogus" }), 2);
}

struct ClipCase {
    char const* path;
    double seconds;
};

// GoogleTest finds this by argument-dependent lookup and prints the path in place of raw bytes.
void PrintTo(ClipCase const& clip, std::ostream* out)
{
    *out << clip.path;
}

class Clips : public testing::TestWithParam<ClipCase> {
};

TEST_P(Clips, DecodeWithThePlannedLength)
{
    std::string path = bundleFolder("reduced", "main") + "/" + GetParam().path;
    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0) << path;
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    AVStream* stream = format->streams[video];
    // The duration counts time-base units: 38400 units of 1/12800 s make 3 s.
    double seconds = stream->duration * av_q2d(stream->time_base);
    EXPECT_NEAR(seconds, GetParam().seconds, 0.15) << path;
    EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_MPEG4);
    avformat_close_input(&format);
}

// Clips under five seconds are looped by the in-picture player; movie 10 is
// the long one.
INSTANTIATE_TEST_SUITE_P(Movies, Clips,
    testing::Values(ClipCase { "movies/mv2.mp4", 3 }, ClipCase { "movies/mv10.mp4", 8 }, ClipCase { "movies/mv9.mp4", 3 }, ClipCase { "media/m102.mp4", 3 }));

TEST(BundleBuilder, SpokenNamesAndQuizSoundsAreWaveFiles)
{
    std::string folder = bundleFolder("reduced", "main");
    for (auto name : { "sounds/p1_en.wav", "sounds/p1_la.wav", "sounds/p4_la.wav", "sounds/p5_en.wav", "Right.wav", "Wrong.wav" }) {
        std::string bytes = readFile(folder + "/" + name);
        // The size check also keeps substr(8, 4) in range, as substr throws when its start lies
        // past the end.
        ASSERT_GT(bytes.size(), 1000u) << name;
        // A wave file opens with RIFF, a four-byte size, then WAVE at offset 8.
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes.substr(8, 4), "WAVE") << name;
    }
    EXPECT_NE(readFile(folder + "/sounds/p1_en.wav"), readFile(folder + "/sounds/p1_la.wav")) << "English and Latin are spoken apart";
}

}
