// The notes server's guards, tried against the real server: who may connect
// and how, what the application's account may do, the settings file that
// holds its password, the password hashes and the mail service's addresses.
#include "notes/NotesServerFixture.h"

#include "notes/NotesConnection.h"
#include "notes/NotesSettings.h"
#include "support/TemporaryFolder.h"

#include <mysql.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// A CA of its own in `folder` (openssl, as the server's start script makes
// one): the server's certificate is not signed by it.
std::string makeOtherCA(const TemporaryFolder& folder)
{
    std::string ca = folder.file("other-ca.pem");
    std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                          "-subj '/CN=Another CA' -keyout '" + folder.file("other-ca-key.pem") + "' -out '" + ca + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ca;
}

// A connection over TCP with TLS switched off in the connector; answers the
// error number (0 when it connected) and whether TLS was in use.
struct PlainAttempt {
    unsigned error { 0 };
    bool tls { false };
};
PlainAttempt connectWithoutTLS(const NotesSettings& settings, const std::string& user, const std::string& password)
{
    MYSQL* sql = mysql_init(nullptr);
    my_bool off = 0;
    mysql_optionsv(sql, MYSQL_OPT_SSL_ENFORCE, &off);
    mysql_optionsv(sql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &off);
    PlainAttempt attempt;
    if (mysql_real_connect(sql, settings.notesServerHost.c_str(), user.c_str(), password.c_str(), nullptr,
            static_cast<unsigned>(settings.port), nullptr, 0))
        attempt.tls = mysql_get_ssl_cipher(sql) != nullptr;
    else
        attempt.error = mysql_errno(sql);
    mysql_close(sql);
    return attempt;
}

// Reads the schema with every "public_notes" made `database`, into the
// server as its owner (the start script's way of loading it).
void loadSchemaInto(const std::string& database)
{
    std::ifstream in(std::string(VELMORA_NOTES_SOURCE_DIR) + "/tools/notesserver/schema.sql");
    std::string schema((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = schema.find("public_notes"); at != std::string::npos; at = schema.find("public_notes", at + database.size()))
        schema.replace(at, std::string("public_notes").size(), database);
    TemporaryFolder folder("velmora-schema");
    std::ofstream(folder.file("schema.sql")) << schema;
    std::string command = "mariadb --no-defaults --socket='" + NotesServerTest::serverDirectory() + "/mysqld.sock' -u \"$(id -un)\" < '"
        + folder.file("schema.sql") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

class ServerSecurityTest : public NotesServerTest { };

// The program connects only to a server that proves itself with a
// certificate of the configured CA.
TEST_F(ServerSecurityTest, AServerCertificateOfAnotherCAIsRefused)
{
    TemporaryFolder folder("velmora-ca");
    NotesSettings settings = serverSettings();
    NotesConnection connection;
    EXPECT_EQ(connection.open(settings), std::nullopt) << "the configured CA is accepted";
    struct Case {
        const char* name;
        std::string ca;
    };
    for (auto& c : std::vector<Case> { { "another CA", makeOtherCA(folder) }, { "the system's CAs only", "" } }) {
        SCOPED_TRACE(c.name);
        settings.serverCA = c.ca;
        auto failure = connection.open(settings);
        ASSERT_TRUE(failure.has_value());
        EXPECT_THAT(*failure, ::testing::HasSubstr("certificate"));
    }
}

// The application's account is refused a connection without TLS; an account
// without that requirement shows the attempt really went without it.
TEST_F(ServerSecurityTest, TheApplicationsAccountIsRefusedWithoutTLS)
{
    NotesSettings settings = serverSettings();
    const std::string plainUser = "velmora_plain_test";
    ASSERT_TRUE(admin_->exec("CREATE OR REPLACE USER '" + plainUser + "'@'127.0.0.1' IDENTIFIED BY 'plain'"));
    PlainAttempt control = connectWithoutTLS(settings, plainUser, "plain");
    admin_->exec("DROP USER '" + plainUser + "'@'127.0.0.1'");
    ASSERT_EQ(control.error, 0u);
    ASSERT_FALSE(control.tls) << "the connector was asked for no TLS";

    PlainAttempt app = connectWithoutTLS(settings, settings.notesDatabaseUser, settings.notesDatabasePassword);
    EXPECT_EQ(app.error, 1045u) << "access denied";
}

// The application's account runs the eight routines and nothing else: no
// table read or written, no other routine.
TEST_F(ServerSecurityTest, TheApplicationsAccountOnlyRunsItsRoutines)
{
    NotesConnection connection;
    ASSERT_EQ(connection.open(serverSettings()), std::nullopt);
    EXPECT_FALSE(connection.execute("SELECT userVoteForMessage(?, ?)", { -1LL, 1LL }).failed()) << "a granted routine runs";
    for (const char* statement : {
             "SELECT * FROM users",
             "SELECT email, pass_hash FROM public_notes.users",
             "SELECT * FROM messages",
             "SELECT * FROM votes",
             "UPDATE users SET activate = '0'",
             "DELETE FROM messages",
             "INSERT INTO votes VALUES (1, 1, 100)",
             "SELECT passwordHash('s', 'p', 1)",
             "SELECT confirmUser(1, 'code')",
             "SELECT confirmationAddress(1, 'code')",
         }) {
        auto result = connection.execute(statement, {});
        EXPECT_TRUE(result.failed()) << statement;
        EXPECT_THAT(result.errorNumber, ::testing::AnyOf(1142u, 1143u, 1370u)) << statement << ": " << result.errorText;
    }
}

// The settings file holds the account's password: a copy that group or
// others may read gives no settings at all.
TEST_F(ServerSecurityTest, ASettingsFileOthersMayReadIsRefused)
{
    TemporaryFolder folder("velmora-settings");
    std::string copy = folder.file("notes-settings.plist");
    std::filesystem::copy_file(serverDirectory() + "/notes-settings.plist", copy);
    struct Case {
        mode_t mode;
        bool used;
    };
    for (auto& c : std::vector<Case> { { 0600, true }, { 0400, true }, { 0640, false }, { 0604, false }, { 0644, false } }) {
        ASSERT_EQ(chmod(copy.c_str(), c.mode), 0);
        NotesSettings settings = NotesSettings::load(copy);
        EXPECT_EQ(!settings.notesDatabasePassword.empty(), c.used) << std::oct << c.mode;
        EXPECT_EQ(!settings.notesServerHost.empty(), c.used) << std::oct << c.mode;
    }
}

// Passwords are hashed with each user's own work factor: a user hashed with
// the old 2,000 rounds, in a table made before the factor was kept, still
// signs in, and is hashed with the current factor from then on.
TEST_F(ServerSecurityTest, AnOldPasswordHashSignsInAndGrowsToTheCurrentWorkFactor)
{
    const std::string database = "public_notes_migration";
    admin_->exec("DROP DATABASE IF EXISTS " + database);
    admin_->exec("CREATE DATABASE " + database);
    // The users table as the first schema made it, with one user whose
    // password "correct horse" was hashed by it: SHA-256 of salt and
    // password, then 2,000 times SHA-256 of salt and hash.
    admin_->exec("CREATE TABLE " + database + ".users (id INT AUTO_INCREMENT PRIMARY KEY, email VARCHAR(255) NOT NULL, "
        "name VARCHAR(255) NOT NULL, nickname VARCHAR(255) NOT NULL, salt VARBINARY(16) NOT NULL, pass_hash VARBINARY(32) NOT NULL, "
        "activate VARCHAR(64) NOT NULL, UNIQUE KEY users_email (email), UNIQUE KEY users_nickname (nickname)) ENGINE=InnoDB");
    admin_->exec("INSERT INTO " + database + ".users (email, name, nickname, salt, pass_hash, activate) VALUES "
        "('old@example.org', 'Old', 'old', '0123456789abcdef', "
        "UNHEX('43B7F0AB63497B8F77C210A158D02273661782CDCBA6FC4A7207FB916F4BEE16'), '0')");
    loadSchemaInto(database);
    auto rounds = [&] { return admin_->count("SELECT hash_rounds FROM " + database + ".users WHERE email = 'old@example.org'"); };
    auto signIn = [&](const std::string& password) {
        return admin_->value("CALL " + database + ".userLogin('OLD@example.org', '" + password + "')").value_or("no row");
    };
    const long long current = admin_->count("SELECT " + database + ".passwordRounds()");
    EXPECT_GT(current, 2000);
    EXPECT_EQ(rounds(), 2000) << "the old user keeps the factor the hash was made with";

    EXPECT_EQ(signIn("wrong horse"), "no row");
    EXPECT_EQ(rounds(), 2000) << "a wrong password changes nothing";
    const std::string oldHash = admin_->value("SELECT HEX(pass_hash) FROM " + database + ".users").value_or("");
    EXPECT_EQ(signIn("correct horse"), "1");
    EXPECT_EQ(rounds(), current) << "hashed again at the sign-in";
    EXPECT_NE(admin_->value("SELECT HEX(pass_hash) FROM " + database + ".users").value_or(""), oldHash);
    EXPECT_EQ(signIn("correct horse"), "1") << "the new hash signs in";
    EXPECT_EQ(signIn("wrong horse"), "no row");

    // Loading the schema again keeps the user and the hash as they are.
    loadSchemaInto(database);
    EXPECT_EQ(rounds(), current);
    EXPECT_EQ(signIn("correct horse"), "1");
    admin_->exec("DROP DATABASE " + database);
}

// A failed sign-in costs the same hashing whether the address is registered
// or not, so its time does not tell which addresses are: the password hash
// is replaced by one that records the rounds asked of it, and every failed
// sign-in asks for the current work factor in all.
TEST_F(ServerSecurityTest, AFailedSignInHashesAsMuchForAnUnknownAddressAsForARegisteredOne)
{
    const std::string database = "public_notes_hashing";
    admin_->exec("DROP DATABASE IF EXISTS " + database);
    loadSchemaInto(database);
    admin_->exec("CREATE TABLE " + database + ".hashed (rounds INT NOT NULL) ENGINE=InnoDB");
    admin_->exec("DROP FUNCTION " + database + ".passwordHash");
    admin_->exec("CREATE FUNCTION " + database + ".passwordHash(salt VARBINARY(16), password TEXT, rounds INT) RETURNS VARBINARY(32) "
        "MODIFIES SQL DATA BEGIN INSERT INTO " + database + ".hashed VALUES (rounds); RETURN NULL; END");
    const long long current = admin_->count("SELECT " + database + ".passwordRounds()");
    admin_->exec("INSERT INTO " + database + ".users (email, name, nickname, salt, pass_hash, hash_rounds, activate) VALUES "
        "('known@example.org', 'Known', 'known', 'salt', UNHEX(SHA2('x', 256)), " + std::to_string(current) + ", '0'), "
        "('old@example.org', 'Old', 'old', 'salt', UNHEX(SHA2('y', 256)), 2000, '0')");

    const struct {
        const char* who;
        const char* address;
    } cases[] = {
        { "a registered address", "known@example.org" },
        { "a registered address written in capitals", "KNOWN@example.org" },
        { "an address hashed with the old work factor", "old@example.org" },
        { "an address nobody has", "nobody@example.org" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        admin_->exec("DELETE FROM " + database + ".hashed");
        EXPECT_EQ(admin_->value("CALL " + database + ".userLogin('" + c.address + "', 'wrong')").value_or("no row"), "no row");
        EXPECT_EQ(admin_->count("SELECT IFNULL(SUM(rounds), 0) FROM " + database + ".hashed"), current);
    }
    admin_->exec("DROP DATABASE " + database);
}

// A new user is hashed with the current factor.
TEST_F(ServerSecurityTest, ANewUserGetsTheCurrentWorkFactor)
{
    std::string nick = unique("factor");
    long long id = registerUser(nick + "@example.org", nick, "pw");
    EXPECT_EQ(admin_->count("SELECT hash_rounds FROM users WHERE id = " + std::to_string(id)), admin_->count("SELECT passwordRounds()"));
    EXPECT_EQ(send("Login", { nick + "@example.org", std::string("pw") }).rows.at(0).at(0), std::to_string(id));
}

// An address with a line break, registered past the form (the server takes
// what the program sends), is never written into a mail: it would end the
// "To:" line and add headers of the sender's choosing.
TEST_F(ServerSecurityTest, TheMailServiceRefusesAnAddressWithALineBreak)
{
    std::string nick = unique("crlf");
    std::string address = nick + "@example.org\r\nBcc: " + nick + "-victim@example.org";
    auto reply = send("CreateNewUser", { address, std::string("Line Break"), nick, std::string("pw") });
    ASSERT_EQ(reply.rows.size(), 1u);
    const std::string& value = reply.rows[0][0];
    ASSERT_NE(value.find('_'), std::string::npos) << value;
    std::string base = NotesSettings::current().mailBaseURL;
    std::string body;
    EXPECT_EQ(httpGet(base + "/sendMail.php?ID=" + value.substr(0, value.find('_')) + "&code=" + value.substr(value.find('_') + 1), &body), 422);
    EXPECT_FALSE(anyFileHolds(serverDirectory() + "/outbox", nick + "-victim"));
}
