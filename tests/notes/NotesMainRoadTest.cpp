/*
 * Follows one user through the whole life of an account against the real server and mail service,
 * and separately checks how the address of the mail request is built. The long test depends on its
 * order: each step uses what the one before left behind, from the number and code of the
 * registration to the note numbers in the lists. Requests go straight to the server's routines,
 * while SystemUser and DataManager hold the app's side of the same account.
 */
#include "notes/NotesServerFixture.h"

#include "notes/ConfirmationMail.h"
#include "notes/DataManager.h"
#include "notes/NotesSettings.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSRunLoop.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;


class NotesMainRoadTest : public NotesServerTest { };

// Works on strings alone and sends nothing. A base with or without a closing slash gives the same
// form of address, and a folder in the base is kept.
TEST(ConfirmationMailURL, HttpsOnlyExceptTheLocalServiceAndValuesAreEncoded)
{
    struct Case {
        const char* base;
        const char* url; // "": refused
    };
    for (auto& c : std::vector<Case> {
             { "https://notes.example.org/", "https://notes.example.org/sendMail.php?ID=12&code=a%20b%26c%3dd" },
             { "https://notes.example.org/web/", "https://notes.example.org/web/sendMail.php?ID=12&code=a%20b%26c%3dd" },
             { "http://127.0.0.1:8080", "http://127.0.0.1:8080/sendMail.php?ID=12&code=a%20b%26c%3dd" },
             { "http://notes.example.org", "" },
             { "http://127.0.0.1.example.org", "" },
             { "ftp://127.0.0.1", "" },
             // Begins like the local service; the host is host.example.
             { "http://127.0.0.1:@host.example", "" },
             { "http://127.0.0.1:pw@host.example:8080", "" },
             { "http://127.0.0.1@host.example", "" },
             { "not a url", "" },
         }) {
        // In the code "a b&c=d" the blank becomes %20, the ampersand %26 and the equals sign %3d,
        // so that the code cannot add a parameter of its own to the query.
        EXPECT_EQ(ConfirmationMail::requestURL(c.base, "12", "a b&c=d"), c.url) << c.base;
    }
}

// Register, confirm through the mail service's outbox, sign in, post, see the
// note in NEW and MINE, edit it, rate another user's note, sign out; the
// password is in no file of the app home.
TEST_F(NotesMainRoadTest, RegisterConfirmLoginPostEditVoteLogout)
{
    auto settings = NotesSettings::current();
    std::string nick = unique("road");
    // The domain has a capital letter on purpose; the mail is looked up further down under the
    // lower-case address.
    std::string email = nick + "@Example.org";
    std::string password = unique("pass-word ");

    // Someone else's note to rate.
    long long other = registerUser(unique("other") + "@example.org", unique("other"), "pw");
    std::string title = "Road " + unique("pin");
    // Posts name the pin by its table name, the lists by its title. Both must come from the same
    // title, or the lists would stay empty.
    std::string table = DataManager::tableNameForPin(title);
    ASSERT_EQ(send("postMessage", { other, table, std::string("their note") }).error, 0);

    auto created = send("CreateNewUser", { email, std::string("Road User"), nick, password });
    ASSERT_EQ(created.rows.size(), 1u);
    std::string value = created.rows[0][0];
    // An answer of "57_ab12" splits at the first underscore into the user number "57" and the code
    // "ab12".
    std::string userID = value.substr(0, value.find('_'));
    std::string code = value.substr(value.find('_') + 1);

    // Not confirmed yet: the routines refuse a post.
    auto login = send("Login", { email, password });
    ASSERT_EQ(login.rows.size(), 1u);
    EXPECT_EQ(login.rows[0][3], code);
    EXPECT_EQ(send("postMessage", { std::atoll(userID.c_str()), table, std::string("too early") }).error, 1);

    ASSERT_TRUE(ConfirmationMail::send(settings.mailBaseURL, userID, code));
    std::string outbox = serverDirectory() + "/outbox";
    // The nickname starts with "road", so cutting four characters and putting "road" back gives
    // the nickname again; only the domain differs from the address as registered.
    std::string link = confirmationLink(outbox, "road" + nick.substr(4) + "@example.org");
    ASSERT_FALSE(link.empty());
    EXPECT_EQ(httpGet(link), 200);
    EXPECT_EQ(httpGet(link), 404) << "a link confirms once";
    EXPECT_FALSE(ConfirmationMail::send(settings.mailBaseURL, userID, code)) << "no mail for a confirmed user";

    auto& user = SystemUser::instance();
    user.setEMail(email);
    user.setPassword(password);
    // Signs in a second time because the first answer still carried the confirmation code in its
    // fourth column; after confirmation that column makes the user count as activated.
    login = send("Login", { email, password });
    ASSERT_EQ(login.rows.size(), 1u);
    user.setUserID(login.rows[0][0]);
    user.setName(login.rows[0][1]);
    user.setDisplayName(login.rows[0][2]);
    user.setActivate(login.rows[0][3]);
    user.storeToUserDefaults();
    EXPECT_TRUE(user.logined());
    EXPECT_TRUE(user.activated());
    EXPECT_EQ(user.displayName(), nick);

    ASSERT_EQ(send("postMessage", { user.userNumber(), table, std::string("my note") }).error, 0);
    auto manager = DataManager::instance();
    client();
    auto lists = manager->messagesForPin(title);
    // The lists fill as answers arrive on the main loop, so they are read anew in each pass until
    // MINE has the note.
    runUntil([&] {
        lists = manager->messagesForPin(title);
        return lists[2].size() == 1;
    });
    // The wait above watches only MINE. Draining the loop and reading once more brings in what has
    // arrived for the other lists too.
    NSRunLoop::mainRunLoop().runUntilIdle();
    lists = manager->messagesForPin(title);
    std::vector<std::string> latest;
    for (auto& item : lists[1])
        latest.push_back(item->message());
    // Newest first: "my note" was posted after "their note".
    EXPECT_THAT(latest, ::testing::ElementsAre("my note", "their note"));
    ASSERT_EQ(lists[2].size(), 1u);
    EXPECT_EQ(lists[2][0]->message(), "my note");
    EXPECT_EQ(lists[2][0]->nickname(), nick);

    EXPECT_EQ(send("editMessage", { static_cast<long long>(lists[2][0]->messID()), std::string("my edited note") }).error, 0);
    auto mine = send("update", { table, 3LL, user.userNumber() });
    ASSERT_EQ(mine.rows.size(), 1u);
    EXPECT_EQ(mine.rows[0][2], "my edited note");

    long long theirs = 0;
    for (auto& item : lists[1])
        if (item->message() == "their note")
            theirs = item->messID();
    // The answer is one row with one value: "0" before the user has voted, then the vote itself.
    // 80 stands for four stars at 20 each.
    EXPECT_EQ(send("userVoteForMessage", { user.userNumber(), theirs }).rows, (std::vector<std::vector<std::string>> { { "0" } }));
    EXPECT_EQ(send("voteMessage", { user.userNumber(), theirs, 80LL }).error, 0);
    EXPECT_EQ(send("userVoteForMessage", { user.userNumber(), theirs }).rows, (std::vector<std::vector<std::string>> { { "80" } }));

    // Signs out by hand: the user number "-1" marks nobody signed in, and storing the record
    // overwrites the one saved at sign-in.
    user.setEMail("");
    user.setPassword("");
    user.setUserID("-1");
    user.storeToUserDefaults();
    EXPECT_FALSE(user.logined());

    DataManager::releaseInstance();
    for (auto& entry : fs::recursive_directory_iterator(home_->path())) {
        if (!entry.is_regular_file())
            continue;
        // The password is unique to this run, so a match can only come from something this test
        // caused to be written.
        EXPECT_EQ(readFile(entry.path()).find(password), std::string::npos) << entry.path();
    }
}
