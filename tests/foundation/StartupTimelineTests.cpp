#include "platform/foundation/StartupTimeline.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, double>> readTimeline(const std::string& path)
{
    std::vector<std::pair<std::string, double>> moments;
    std::ifstream file(path);
    std::string event;
    double seconds = 0, threadCPU = 0, processCPU = 0;
    while (file >> event >> seconds >> threadCPU >> processCPU)
        moments.emplace_back(event, seconds);
    return moments;
}

}

// The window benchmark reads the program's moments from the file that
// $VELMORA_TIMELINE names: each moment once, the first time it happens, on
// the wall clock; a moment tied to a frame waits for that frame. (The file is
// opened at the first mark, so this test sets the variable before any.)
TEST(StartupTimeline, EachMomentOnceAndFrameMomentsWithTheirFrame)
{
    TemporaryFolder folder("velmora-timeline");
    std::string path = folder.file("timeline");
    setenv("VELMORA_TIMELINE", path.c_str(), 1);
    double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    StartupTimeline::mark("content-read");
    StartupTimeline::mark("content-read");
    StartupTimeline::markNextFrame("organ-ready");
    EXPECT_EQ(readTimeline(path).size(), 1u) << "a frame moment waits for its frame";
    StartupTimeline::frameShown();
    StartupTimeline::frameShown();
    StartupTimeline::markNextFrame("organ-ready");
    StartupTimeline::frameShown();

    auto moments = readTimeline(path);
    ASSERT_EQ(moments.size(), 3u);
    EXPECT_EQ(moments[0].first, "content-read");
    EXPECT_EQ(moments[1].first, "first-frame");
    EXPECT_EQ(moments[2].first, "organ-ready");
    double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (auto& [event, seconds] : moments) {
        EXPECT_GE(seconds, before - 0.001) << event;
        EXPECT_LE(seconds, after + 0.001) << event;
    }
    unsetenv("VELMORA_TIMELINE");
}
