/*
 * Saves numbered pictures of the host's window; the constructor must run first, because it makes
 * the folder that later calls write into.
 */
#include "WalkthroughShots.h"
#include "IdleOnTheRealClock.h"

#include "support/TestPaths.h"

#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

WalkthroughShots::WalkthroughShots(HeadlessHost& host, const std::string& walk)
    : host_(host)
    , folder_(rootFolder() + "/" + walk)
{
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

WalkthroughShots::~WalkthroughShots()
{
    if (!::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped())
        expectIdleOnTheRealClock(host_);
}

void WalkthroughShots::operator()(const std::string& step)
{
    char number[12];
    // Counting up before printing names the first picture 01, and the padding keeps names in step
    // order up to 99.
    std::snprintf(number, sizeof number, "%02d", ++step_);
    std::string path = folder_ + "/" + number + "-" + step + ".png";
    EXPECT_TRUE(host_.writePNG(path)) << path;
}

std::string WalkthroughShots::rootFolder() { return buildDirectory() + "/e2e"; }
