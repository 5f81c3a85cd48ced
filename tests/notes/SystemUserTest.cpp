/*
 * Checks how the one shared user object is filled from the "systemUser" dictionary in the user
 * defaults, what it writes back, and how the signed-in state follows from the user ID. The object
 * outlives a single test, so the fixture drops it before and after each one. Tests that start from
 * a stored record save it first, reset the instance, and then ask for the instance again, which
 * loads the record.
 */
#include "notes/SystemUser.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/TemporaryAppHome.h"

#include <gtest/gtest.h>

class SystemUserTest : public ::testing::Test {
protected:
    void SetUp() override { SystemUser::resetInstance(); }
    void TearDown() override { SystemUser::resetInstance(); }
    void storeRecord(Dictionary record)
    {
        NSUserDefaults::standardUserDefaults().setObject(Value(std::move(record)), "systemUser");
        NSUserDefaults::standardUserDefaults().synchronize();
    }
    // Built before SetUp and destroyed after TearDown, so both resets run while the temporary home
    // still exists.
    TemporaryAppHome home_;
};

TEST_F(SystemUserTest, FirstLaunchIsSignedOutConfirmedAndChanged)
{
    auto& user = SystemUser::instance();
    EXPECT_FALSE(user.logined());
    EXPECT_EQ(user.userID(), "-1");
    EXPECT_EQ(user.userNumber(), -1);
    EXPECT_TRUE(user.activated());
    EXPECT_TRUE(user.userChanged());
}

TEST_F(SystemUserTest, SettingTheSameIDAgainStillMarksAChange)
{
    auto& user = SystemUser::instance();
    user.setUserID("7");
    // Lowers the flag raised so far; otherwise the last check would pass even if the second
    // setUserID did nothing.
    user.setUserChanged(false);
    user.setUserID("7");
    EXPECT_TRUE(user.userChanged());
}

// A record without "userID" (or with one that is no number) is nobody, not user 0.
TEST_F(SystemUserTest, MissingKeysReadEmptyAndAMissingIDIsSignedOut)
{
    struct Case {
        const char* name;
        Dictionary record;
        bool logined;
    };
    std::vector<Case> cases = {
        { "no userID", Dictionary { { "eMail", Value("a@b.c") } }, false },
        { "empty userID", Dictionary { { "userID", Value("") } }, false },
        { "text userID", Dictionary { { "userID", Value("abc") } }, false },
        { "-1", Dictionary { { "userID", Value("-1") } }, false },
        { "0", Dictionary { { "userID", Value("0") } }, true },
        { "42", Dictionary { { "userID", Value("42") } }, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(c.record);
        // The instance still holds the previous case's record; without this reset the one just
        // stored would not be read.
        SystemUser::resetInstance();
        auto& user = SystemUser::instance();
        EXPECT_EQ(user.logined(), c.logined);
        EXPECT_EQ(user.displayName(), "");
    }
}

// An older record with the password in it is read with it (the sign-in form
// offers it again) and rewritten without it at load.
TEST_F(SystemUserTest, ALegacyPasswordIsRemovedFromTheRecordAtLoad)
{
    storeRecord(Dictionary { { "eMail", Value("a@b.c") }, { "password", Value("hunter2") }, { "userID", Value("5") },
        { "name", Value("Ann") }, { "displayName", Value("ann") }, { "activate", Value("0") } });
    SystemUser::resetInstance();
    auto& user = SystemUser::instance();
    EXPECT_EQ(user.userID(), "5");
    EXPECT_EQ(user.password(), "hunter2");
    // Drops the shared defaults object, so the record checked below is fetched through a fresh
    // one.
    NSUserDefaults::resetStandardUserDefaults();
    auto record = NSUserDefaults::standardUserDefaults().dictionaryForKey("systemUser");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->contains("password"));
    // The rewrite takes out the password but must keep the other fields.
    EXPECT_EQ(record->find("displayName")->stringValue(), "ann");
}

TEST_F(SystemUserTest, AStoredRecordNeverHoldsThePassword)
{
    auto& user = SystemUser::instance();
    user.setEMail("a@b.c");
    user.setPassword("hunter2");
    user.setUserID("9");
    user.storeToUserDefaults();
    NSUserDefaults::resetStandardUserDefaults();
    auto record = NSUserDefaults::standardUserDefaults().dictionaryForKey("systemUser");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->contains("password"));
    // Shows that the stored record came from this user, so the missing password is a real
    // omission.
    EXPECT_EQ(record->find("userID")->stringValue(), "9");
}

TEST_F(SystemUserTest, LogoutEmptiesEveryField)
{
    auto& user = SystemUser::instance();
    user.setUserID("3");
    user.setDisplayName("nick");
    user.setActivate("abc");
    user.logout();
    EXPECT_FALSE(user.logined());
    EXPECT_EQ(user.displayName(), "");
    // An emptied activation field reads as activated, just as on first launch.
    EXPECT_TRUE(user.activated());
}
