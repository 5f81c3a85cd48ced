/*
 * Sends awkward and hostile strings through the notes server's routines and checks that they come
 * back byte for byte. What the routines answer is compared with what a direct admin connection
 * finds in the database. Every test makes fresh users and pin names, and the injection test
 * compares row counts before and after, so rows left by earlier tests do not disturb it.
 */
#include "notes/NotesServerFixture.h"

#include <gmock/gmock.h>

class EscapingTest : public NotesServerTest { };

namespace {

// The first part of each pair only labels a failure. In the byte escapes the blank after the last
// one matters: a hex escape swallows every hex digit that follows, so \x80 directly before "and"
// would take in the a.
const std::vector<std::pair<const char*, std::string>> kAwkwardTexts = {
    { "apostrophe", "it's" },
    { "double quote", "a \"quoted\" word" },
    { "backslash", "C:\\path\\to\\file \\' \\\" \\\\" },
    { "percent and underscore", "100% of _all_ %_ notes" },
    { "line breaks", "first line\nsecond line\r\nthird" },
    { "non-ASCII", "Größe, ñandú, Ωμέγα, 心臓" },
    { "emoji", "heart \xF0\x9F\xAB\x80 and \xF0\x9F\x98\x80" },
    { "NUL-free control characters", std::string("tab\there \x01\x1f end") },
};

// Each string serves in turn as email, name, nickname, password, pin name and note text. Between
// them they close single quotes, double quotes and brackets, put a backslash before the quote, and
// in one case need no quote at all.
const std::vector<std::string> kInjections = {
    "'); DROP TABLE messages; --",
    "\" OR \"1\"=\"1",
    "' OR '1'='1",
    "\\'; DELETE FROM users; -- ",
    "1; UPDATE users SET activate='0' --",
    "%' UNION SELECT email FROM users WHERE '%'='",
    "x'); CALL removeMessage(1); --",
};

} // namespace

// Text goes into the server and comes back unchanged through post, select
// and edit.
TEST_F(EscapingTest, AwkwardTextsSurvivePostSelectAndEdit)
{
    long long author = registerUser(unique("esc") + "@example.org", unique("esc"), "pw");
    for (auto& [name, text] : kAwkwardTexts) {
        SCOPED_TRACE(name);
        std::string table = unique("Pin_");
        ASSERT_EQ(send("postMessage", { author, table, text }).error, 0);
        // With 2 and user 0 the pin's notes are listed for everybody; with 3 and a user number, as
        // below, only that user's notes.
        auto listed = send("update", { table, 2LL, 0LL });
        ASSERT_EQ(listed.rows.size(), 1u);
        EXPECT_EQ(listed.rows[0][2], text);
        // Column 3 of a listed row is the note's number, column 2 its text and column 0 the
        // author's nickname.
        long long note = std::atoll(listed.rows[0][3].c_str());
        // Doubling the text makes the edit differ from the original and puts the awkward
        // characters in the middle of the value as well.
        std::string edited = text + " / " + text;
        ASSERT_EQ(send("editMessage", { note, edited }).error, 0);
        auto mine = send("update", { table, 3LL, author });
        ASSERT_EQ(mine.rows.size(), 1u);
        EXPECT_EQ(mine.rows[0][2], edited);
    }
}

// Injection attempts in every text field are stored and returned as plain
// text, and change nothing else in the database.
TEST_F(EscapingTest, InjectionStringsInEveryTextFieldStayPlainText)
{
    long long usersBefore = admin_->count("SELECT COUNT(*) FROM users");
    long long messagesBefore = admin_->count("SELECT COUNT(*) FROM messages");
    // In activate '0' means confirmed; anything else is a registration still pending.
    long long pendingBefore = admin_->count("SELECT COUNT(*) FROM users WHERE activate <> '0'");
    int registered = 0;
    int posted = 0;
    for (size_t i = 0; i < kInjections.size(); ++i) {
        const std::string& attack = kInjections[i];
        SCOPED_TRACE(attack);
        // The tag keeps email and nickname unique, since the attack text itself is the same in
        // each run.
        std::string tag = unique("inj");
        std::string email = tag + attack + "@example.org";
        std::string name = "Name " + attack;
        std::string nickname = tag + attack;
        std::string password = attack;
        auto created = send("CreateNewUser", { email, name, nickname, password });
        ASSERT_EQ(created.rows.size(), 1u);
        ASSERT_NE(created.rows[0][0].find('_'), std::string::npos);
        ++registered;
        // The answer is the user number, an underscore and the confirmation code; atoll stops at
        // the underscore, so "57_ab" gives 57.
        long long user = std::atoll(created.rows[0][0].c_str());

        auto login = send("Login", { email, password });
        ASSERT_EQ(login.rows.size(), 1u);
        EXPECT_EQ(login.rows[0][0], std::to_string(user));
        EXPECT_EQ(login.rows[0][1], name);
        EXPECT_EQ(login.rows[0][2], nickname);
        EXPECT_NE(login.rows[0][3], "0") << "the injection did not confirm the user";
        EXPECT_EQ(send("Login", { email, password + "x" }).rows[0][0], "-1");
        EXPECT_EQ(send("Login", { std::string("' OR '1'='1"), attack }).rows[0][0], "-1");

        // postMessage refuses unconfirmed users, so the user is confirmed just for the post and
        // set back to pending afterwards, which the last count of pending users relies on.
        admin_->exec("UPDATE users SET activate = '0' WHERE id = " + std::to_string(user));
        std::string table = unique("Pin_") + attack;
        ASSERT_EQ(send("postMessage", { user, table, attack }).error, 0);
        ++posted;
        auto listed = send("update", { table, 2LL, 0LL });
        ASSERT_EQ(listed.rows.size(), 1u);
        EXPECT_EQ(listed.rows[0][0], nickname);
        EXPECT_EQ(listed.rows[0][2], attack);
        admin_->exec("UPDATE users SET activate = 'pending' WHERE id = " + std::to_string(user));
    }
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM users"), usersBefore + registered);
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM messages"), messagesBefore + posted);
    // Seven strings leave seven more pending users. An injected UPDATE that confirmed users would
    // make this number too small.
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM users WHERE activate <> '0'"), pendingBefore + registered);
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public_notes'"), 3);
}

// The stored password is a salted hash: the same password of two users is
// stored differently and never as typed.
TEST_F(EscapingTest, PasswordsAreKeptOnlyAsSaltedHashes)
{
    std::string password = unique("correct horse");
    long long first = registerUser(unique("h") + "@example.org", unique("h"), password);
    long long second = registerUser(unique("h") + "@example.org", unique("h"), password);
    // A missing row gives the same fallback for both users, so the comparison below fails instead
    // of passing unnoticed.
    auto hashOf = [&](long long user) { return admin_->value("SELECT HEX(pass_hash) FROM users WHERE id = " + std::to_string(user)).value_or(""); };
    EXPECT_NE(hashOf(first), hashOf(second));
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM users WHERE pass_hash LIKE CONCAT('%', '" + password + "', '%')"), 0);
}
