/*
 * Checks the text of a log line by comparing formatLine with exact strings, then the printing path
 * by capturing standard output. formatLine takes its time as an argument, which keeps the clock
 * out of the exact comparisons; output takes none.
 */
#include "kit/support/DebugOutput.h"

#include <gtest/gtest.h>

TEST(DebugOutput, LineHasFixedLayoutWithLastPathComponentAndThreeDecimals)
{
    struct Case {
        const char* name;
        double time;
        const char* file;
        int line;
        const char* text;
        const char* expected;
    };
    // The piece after a trailing slash is empty and is passed over, so "a/b/" gives "b". An empty
    // text still gets its surrounding spaces.
    const Case cases[] = {
        { "plain", 12.5, "Panel.cpp", 7, "hello", "[T:12.500 F:Panel.cpp  Line:7]  hello \n" },
        { "directories", 1.0, "/src/kit/support/Panel.cpp", 42, "x", "[T:1.000 F:Panel.cpp  Line:42]  x \n" },
        { "trailing slash", 1.0, "a/b/", 1, "", "[T:1.000 F:b  Line:1]   \n" },
        { "more decimals", 788918400.123456, "f.cpp", -3, "t", "[T:788918400.123 F:f.cpp  Line:-3]  t \n" },
        // The text is data: a conversion in it is printed as it is.
        { "percent in text", 0, "f.cpp", 1, "%s %d %@", "[T:0.000 F:f.cpp  Line:1]  %s %d %@ \n" },
        { "utf-8", 0, "Ärzte.cpp", 1, "Größe", "[T:0.000 F:Ärzte.cpp  Line:1]  Größe \n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugOutput::formatLine(c.time, c.file, c.line, c.text), c.expected) << c.name;
}

TEST(DebugOutput, SharedInstanceIsOneAndPrintsToStandardOutput)
{
    EXPECT_EQ(&DebugOutput::sharedDebug(), &DebugOutput::sharedDebug());
    testing::internal::CaptureStdout();
    DebugOutput::sharedDebug().output("dir/File.cpp", 9, "message");
    std::string printed = testing::internal::GetCapturedStdout();
    // The time differs from run to run, so the digits between these two ends stay unchecked.
    EXPECT_TRUE(printed.starts_with("[T:")) << printed;
    EXPECT_TRUE(printed.ends_with(" F:File.cpp  Line:9]  message \n")) << printed;
}
