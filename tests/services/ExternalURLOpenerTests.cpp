/*
 * Checks which addresses the application hands to an outside program, and how it hands them over.
 * The fixture switches the opener to recording before each test, so opening an address only adds
 * it to a list. The first test goes through the application object with the opener installed; the
 * second turns recording off and runs a real script. The opener's settings are static, so
 * tear-down puts them back for later tests.
 */
#include "support/Eventually.h"
#include "support/TemporaryAppHome.h"

#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSData.h"
#include "platform/services/ExternalURLOpener.h"
#include "platform/uikit/UIApplication.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ExternalURLOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { ExternalURLOpener::startRecording(); }
    void TearDown() override
    {
        ExternalURLOpener::stopRecording();
        ExternalURLOpener::setOpenerProgram("xdg-open");
        UIApplication::sharedApplication()->setURLOpener(nullptr);
    }
};

TEST_F(ExternalURLOpenerTest, OnlyWebMailAndTelephoneAddressesLeaveTheApplication)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        { "http://example.org/app", true },
        { "https://example.org/a?b=c", true },
        { "mailto:support@example.org", true },
        { "tel:+441234567", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "/usr/bin/xterm", false },
        { "-e http://example.org", false },
        { "http://", false },
        { "mailto:", false },
        { "ftp://example.org/file", false },
        { "", false },
    };
    ExternalURLOpener::install();
    auto& application = *UIApplication::sharedApplication();
    for (const auto& c : cases)
        EXPECT_EQ(application.openURL(c.url), c.opens) << c.url;
    std::vector<std::string> opened;
    for (const auto& c : cases)
        if (c.opens)
            opened.push_back(c.url);
    // The whole list is compared, so a refused address that was recorded, a repeated one or a
    // changed order fails here as well.
    EXPECT_EQ(ExternalURLOpener::recordedURLs(), opened);
}

TEST_F(ExternalURLOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    TemporaryAppHome home;
    // A stand-in for xdg-open that writes down how many arguments it got and the first.
    std::string script = home.file("opener.sh");
    std::string out = home.file("opened.txt");
    // The script writes to a ".part" name and then renames it, so once opened.txt exists it is
    // complete and can be read at once.
    ASSERT_TRUE(NSFileManager::defaultManager().createFileAtPath(script,
        "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" + out + ".part\" && mv \"" + out + ".part\" \"" + out + "\"\n"));
    chmod(script.c_str(), 0700);
    ExternalURLOpener::stopRecording();
    ExternalURLOpener::setOpenerProgram(script);

    // A shell would act on the semicolon, the $(id) and the backquotes; the check below wants them
    // back unchanged in one argument.
    std::string url = "http://example.org/a;touch%20" + home.file("pwned") + "?x=$(id)&y=`id`";
    ASSERT_TRUE(ExternalURLOpener::open(url));
    // The opener runs detached: its file comes when the stand-in has run.
    EXPECT_TRUE(eventually([&] { return NSFileManager::defaultManager().fileExistsAtPath(out); }));
    auto written = stringWithContentsOfFile(out);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, "1\n" + url + "\n");
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(home.file("pwned")));
}

} // namespace
