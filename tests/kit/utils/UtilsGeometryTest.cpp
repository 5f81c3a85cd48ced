/*
 * Checks small helpers that draw nothing, among them version comparison, shuffling, random draws
 * and the app's folders. Shuffling and drawing share one seeded generator, so the order of calls
 * after a seed matters. The folder tests run inside a TemporaryAppHome, which has to exist before
 * a folder is asked for, because the paths are those of the home in use.
 */
#include "kit/utils/SystemVersion.h"
#include "kit/utils/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <filesystem>

#include "support/TemporaryAppHome.h"

TEST(Utils, OverlapTestOfTwoExtents)
{
    struct Case {
        const char* name;
        float a, b, f, t;
        bool expected;
    };
    const Case cases[] = {
        { "b on the lower bound is not inside", 0, 10, 10, 20, false },
        { "midpoint 15 inside", 0, 30, 10, 20, true },
        { "midpoint 20 outside", 0, 40, 10, 18, false },
        { "both ends inside", 12, 14, 10, 20, true },
        { "a inside only", 15, 40, 10, 20, true },
        { "disjoint", 30, 40, 10, 20, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::a(c.a, c.b, c.f, c.t), c.expected) << c.name;
}

TEST(Utils, VersionsCompareNumerically)
{
    struct Case {
        const char* left;
        const char* right;
        int expected;
    };
    // Parts are compared as numbers, so 10 is above 7 although the character 1 sorts before 7, and
    // leading zeros don't count. A missing part ranks below a zero: 7 is lower than 7.0.
    const Case cases[] = {
        { "6.1", "7.0", -1 },
        { "7.0", "7.0", 0 },
        { "10.3", "7.0", 1 },
        { "9.3", "7.0", 1 },
        { "7", "7.0", -1 },
        { "7.0.1", "7.0", 1 },
        { "007.0", "7.0", 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersionsNumerically(c.left, c.right), c.expected) << c.left << " vs " << c.right;
    // The device reports 9.3: the attribute road of text measuring is taken.
    EXPECT_TRUE(systemVersionIsAtLeast("7.0"));
}

TEST(Utils, ShakeArrayKeepsEveryElementOnceAndLeavesTheInput)
{
    const std::vector<int> input { 1, 2, 3 };
    std::vector<int> shaken = Utils::shakeArray(input);
    EXPECT_EQ(input, (std::vector<int> { 1, 2, 3 }));
    // The order is random, so the result is sorted before it is compared; the input is already
    // ascending.
    std::sort(shaken.begin(), shaken.end());
    EXPECT_EQ(shaken, input);
    EXPECT_TRUE(Utils::shakeArray(std::vector<int>()).empty());
}

TEST(Utils, ASeededGeneratorReplaysTheSameShuffle)
{
    std::vector<int> input(20);
    std::iota(input.begin(), input.end(), 0);
    seedRandomGenerator(7);
    auto first = Utils::shakeArray(input);
    // This draw comes after the shuffle, so it repeats on replay only if the shuffle advances the
    // generator equally both times.
    int draw = randomInRange(1, 6);
    seedRandomGenerator(7);
    EXPECT_EQ(Utils::shakeArray(input), first);
    EXPECT_EQ(randomInRange(1, 6), draw);
    EXPECT_NE(first, input);
}

TEST(Utils, DirectoriesAreKeptAndTheInnerCacheIsNotCreated)
{
    TemporaryAppHome home;
    const std::string& cache = Utils::cacheDirectory();
    const std::string& caches = Utils::justcacheDirectory();
    EXPECT_EQ(&cache, &Utils::cacheDirectory()) << "the very same string on every call";
    EXPECT_EQ(&caches, &Utils::justcacheDirectory());
    EXPECT_EQ(cache, caches + "/inner_cache");
    // Asking for the path doesn't make the folder, so code that writes there has to create it
    // first.
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(caches.ends_with("Library/Caches")) << caches;
    EXPECT_TRUE(Utils::documentsDirectory().ends_with("/Documents"));
    EXPECT_FALSE(Utils::resourcesDirectory().empty());
    EXPECT_FALSE(Utils::getPlatform().empty());
    EXPECT_FALSE(Utils::ipad1());
    EXPECT_FALSE(Utils::runningUnderiPad()) << "the device is a phone";
}

// Each test sets a home of its own. Folders kept from the first home of the
// process sent a later test's feed download into that removed home, which
// the download then built again and nobody removed.
TEST(Utils, DirectoriesFollowTheHomeInUse)
{
    std::string firstCache;
    const std::string* firstKept = nullptr;
    {
        TemporaryAppHome first;
        firstKept = &Utils::cacheDirectory();
        firstCache = Utils::cacheDirectory();
        // The added slash keeps out a folder whose name merely begins the same, such as home10
        // against home1.
        EXPECT_TRUE(firstCache.starts_with(first.path() + "/")) << firstCache;
    }
    TemporaryAppHome second;
    EXPECT_TRUE(Utils::cacheDirectory().starts_with(second.path() + "/")) << Utils::cacheDirectory();
    EXPECT_TRUE(Utils::justcacheDirectory().starts_with(second.path() + "/"));
    EXPECT_EQ(Utils::documentsDirectory(), second.file("Documents"));
    EXPECT_EQ(&Utils::cacheDirectory(), &Utils::cacheDirectory()) << "still one string per home";
    // The pointer is read after its home has gone, so strings handed out must be neither freed nor
    // rewritten when the home changes.
    EXPECT_EQ(*firstKept, firstCache) << "a string handed out earlier stays as it was";
    EXPECT_FALSE(std::filesystem::exists(firstCache));
}
