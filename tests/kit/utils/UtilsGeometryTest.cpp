#include "kit/utils/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(Utils, ShakeArrayKeepsEveryElementOnceAndLeavesTheInput)
{
    const std::vector<int> input { 1, 2, 3 };
    std::vector<int> shaken = Utils::shakeArray(input);
    EXPECT_EQ(input, (std::vector<int> { 1, 2, 3 }));
    std::sort(shaken.begin(), shaken.end());
    EXPECT_EQ(shaken, input);
    EXPECT_TRUE(Utils::shakeArray(std::vector<int>()).empty());
}
