// velmora-local-service: the project's loopback web service. It answers the
// confirmation-mail request of the notes service (the "mail" is a file in an
// outbox folder carrying the confirmation link; following the link confirms
// the user) and serves a static folder. Binds 127.0.0.1 only.
//
//   velmora-local-service --port N [--outbox DIR --socket SOCK --password-file F] [--files DIR]
//
// Once it listens it prints "velmora-local-service: listening on http://127.0.0.1:N".
#include <httplib.h>
#include <mysql.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include <sys/socket.h>

namespace {

// An empty string means the option was not given. The static folder is served only with `files`
// set, and mails need both `outbox` and `socket`.
struct Options {
    int port { 0 };
    std::string outbox;
    std::string socket;
    std::string passwordFile;
    std::string files;
};

// Reads strict key and value pairs. A key without a value, an unknown key or a port outside 1 to
// 65535 gives nullopt, and a repeated key keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        std::string value = argv[++i];
        // atoi gives 0 for text that does not start with a number, so "--port abc" fails the range
        // check below.
        if (key == "--port")
            options.port = std::atoi(value.c_str());
        else if (key == "--outbox")
            options.outbox = value;
        else if (key == "--socket")
            options.socket = value;
        else if (key == "--password-file")
            options.passwordFile = value;
        else if (key == "--files")
            options.files = value;
        else
            return std::nullopt;
    }
    if (options.port <= 0 || options.port > 65535)
        return std::nullopt;
    return options;
}

// Drops the line's newline, so the password file may end in one. A file that cannot be opened
// gives an empty string, not an error.
std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The service's own database account may only run the two confirmation
// functions; one short connection per request keeps the service stateless.
class ConfirmationStore {
public:
    ConfirmationStore(std::string socket, std::string password)
        : socket_(std::move(socket))
        , password_(std::move(password))
    {
    }

    // Runs "SELECT fn(?, ?)" with the user ID and code; nullopt on failure,
    // "" for a NULL value.
    std::optional<std::string> call(const char* statement, long long userID, const std::string& code)
    {
        // The HTTP library runs handlers on several threads; the lock lets one database call
        // through at a time.
        std::lock_guard lock(mutex_);
        MYSQL* db = mysql_init(nullptr);
        if (!db)
            return std::nullopt;
        std::optional<std::string> result;
        // In seconds. A stuck server would otherwise hold the lock, and with it each later request
        // that needs the database.
        unsigned int timeout = 5;
        mysql_optionsv(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_optionsv(db, MYSQL_OPT_READ_TIMEOUT, &timeout);
        // The null host and port 0 leave the socket path to choose the server.
        if (mysql_real_connect(db, nullptr, "velmora_mail", password_.c_str(), "public_notes", 0, socket_.c_str(), 0)) {
            mysql_set_character_set(db, "utf8mb4");
            result = run(db, statement, userID, code);
        } else {
            std::cerr << "velmora-local-service: " << mysql_error(db) << "\n";
        }
        // Needed after a failed connect too, because mysql_init allocated the handle. The error
        // text has to be read before this.
        mysql_close(db);
        return result;
    }

private:
    // Prepares, binds, executes and fetches one row for call(). The result stays nullopt unless a
    // row arrives, so a failed statement and an empty result set look the same to the caller.
    static std::optional<std::string> run(MYSQL* db, const char* statement, long long userID, const std::string& code)
    {
        MYSQL_STMT* stmt = mysql_stmt_init(db);
        if (!stmt)
            return std::nullopt;
        std::optional<std::string> result;
        MYSQL_BIND params[2] {};
        params[0].buffer_type = MYSQL_TYPE_LONGLONG;
        // The bindings hold pointers, not copies, so userID and code must stay alive until the
        // statement has executed.
        params[0].buffer = &userID;
        params[1].buffer_type = MYSQL_TYPE_STRING;
        // The cast only satisfies the non-const field; an input parameter is read, not written.
        params[1].buffer = const_cast<char*>(code.data());
        params[1].buffer_length = code.size();
        char value[512] {};
        unsigned long length = 0;
        my_bool isNull = 0;
        MYSQL_BIND column {};
        column.buffer_type = MYSQL_TYPE_STRING;
        column.buffer = value;
        column.buffer_length = sizeof value - 1;
        column.length = &length;
        column.is_null = &isNull;
        // The chain stops at the first step that fails, since each one needs those before it.
        if (mysql_stmt_prepare(stmt, statement, std::strlen(statement)) == 0 && mysql_stmt_bind_param(stmt, params) == 0
            && mysql_stmt_execute(stmt) == 0 && mysql_stmt_bind_result(stmt, &column) == 0) {
            int fetched = mysql_stmt_fetch(stmt);
            // On truncation `length` still reports the full size, so it is capped at what the
            // buffer holds: a 600-byte value yields its first 511 bytes.
            if (fetched == 0 || fetched == MYSQL_DATA_TRUNCATED)
                result = isNull ? std::string() : std::string(value, std::min<unsigned long>(length, sizeof value - 1));
        }
        // The statement belongs to the connection and is closed before call() closes that.
        mysql_stmt_close(stmt);
        return result;
    }

    std::mutex mutex_;
    std::string socket_;
    std::string password_;
};

// Keeps letters, digits and "-_.~" and writes each other byte as % and two hex digits: "a/b"
// becomes "a%2Fb". Reading bytes as unsigned keeps the table index within 0 to 15 for non-ASCII
// text.
std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Accepts one to ten digits, without sign or spaces. The largest, 9999999999, fits a long long, so
// stoll cannot throw. A missing request parameter arrives as an empty string and gives nullopt.
std::optional<long long> parseID(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// A line break in the address would end the "To:" line and start headers
// (or a body) of the sender's choosing: such an address is never mailed.
bool fitsHeaderLine(const std::string& value)
{
    return value.find_first_of("\r\n") == std::string::npos;
}

// Writes the mail under a hidden temporary name and renames it when complete, so a program
// watching the outbox for .eml files never picks up half a mail.
bool writeMail(const std::string& outbox, long long userID, const std::string& address, const std::string& link)
{
    // Tells apart mails written in the same millisecond; atomic because handlers may run at the
    // same time.
    static std::atomic<int> sequence { 0 };
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string name = std::to_string(stamp) + "-" + std::to_string(sequence++) + "-user" + std::to_string(userID) + ".eml";
    std::string temporary = outbox + "/." + name + ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary);
        if (!out)
            return false;
        out << "To: " << address << "\r\n"
            << "Subject: Confirm your registration\r\n"
            << "Content-Type: text/plain; charset=utf-8\r\n\r\n"
            << "Follow this link to confirm your registration:\r\n"
            << link << "\r\n";
        // Flushing here brings out write errors, such as a full disk, while they can still be
        // reported.
        if (!out.flush())
            return false;
    }
    // Both names lie in the same folder, so this is a plain rename and not a copy.
    return std::rename(temporary.c_str(), (outbox + "/" + name).c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: velmora-local-service --port N [--outbox DIR --socket SOCK --password-file F] [--files DIR]\n";
        return 2;
    }
    httplib::Server server;
    // Fails when the folder does not exist, which ends the program before it takes the port.
    if (!options->files.empty() && !server.set_mount_point("/", options->files)) {
        std::cerr << "velmora-local-service: cannot serve " << options->files << "\n";
        return 1;
    }
    // Stays empty unless both outbox and socket are given; the two handlers then answer 400, while
    // static files still work.
    std::optional<ConfirmationStore> store;
    if (!options->outbox.empty() && !options->socket.empty())
        store.emplace(options->socket, readFirstLine(options->passwordFile));
    const std::string base = "http://127.0.0.1:" + std::to_string(options->port);

    // Looks up the address for the ID and code, then writes a mail with a link to /confirm. The
    // status tells the caller which step failed: 400 bad parameters, 503 database, 404 no address,
    // 422 unusable address, 500 mail file.
    server.Get("/sendMail.php", [&](const httplib::Request& request, httplib::Response& response) {
        auto userID = parseID(request.get_param_value("ID"));
        std::string code = request.get_param_value("code");
        if (!store || !userID || code.empty() || code.size() > 64) {
            response.status = 400;
            return;
        }
        auto address = store->call("SELECT confirmationAddress(?, ?)", *userID, code);
        if (!address) {
            response.status = 503;
            return;
        }
        // Covers a NULL from the database as well, since call() turns it into an empty string.
        if (address->empty()) {
            response.status = 404;
            return;
        }
        if (!fitsHeaderLine(*address)) {
            std::cerr << "velmora-local-service: user " << *userID << " has a line break in the address; no mail written\n";
            response.status = 422;
            return;
        }
        // The library has already decoded the code, so it must be encoded again to come back
        // unchanged through the link.
        std::string link = base + "/confirm?ID=" + std::to_string(*userID) + "&code=" + percentEncode(code);
        if (!writeMail(options->outbox, *userID, *address, link)) {
            response.status = 500;
            return;
        }
        response.set_content("OK", "text/plain; charset=utf-8");
    });
    // Target of the mailed link. It applies the same parameter checks as /sendMail.php and lets
    // the database decide whether ID and code match.
    server.Get("/confirm", [&](const httplib::Request& request, httplib::Response& response) {
        auto userID = parseID(request.get_param_value("ID"));
        std::string code = request.get_param_value("code");
        if (!store || !userID || code.empty() || code.size() > 64) {
            response.status = 400;
            return;
        }
        auto result = store->call("SELECT confirmUser(?, ?)", *userID, code);
        if (!result) {
            response.status = 503;
            return;
        }
        // The column is fetched as text, hence the comparison with "0". NULL arrives as an empty
        // string and so counts as not valid.
        if (*result != "0") {
            response.status = 404;
            response.set_content("This confirmation link is not valid.", "text/plain; charset=utf-8");
            return;
        }
        response.set_content("Your registration is confirmed.", "text/plain; charset=utf-8");
    });

    // A signal handler must be a plain function pointer, so its lambda cannot capture; the static
    // pointer gives it access to the server.
    static httplib::Server* running = &server;
    // Stopping makes listen_after_bind return, so main ends normally and runs its destructors.
    std::signal(SIGTERM, [](int) { running->stop(); });
    std::signal(SIGINT, [](int) { running->stop(); });
    // The library's default shares the port (SO_REUSEPORT): a second program
    // on it would get half of the requests. Only a port nobody listens on is
    // taken, and a fresh start may follow a stopped one at once.
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Binding apart from serving lets a taken port be reported before the ready line is printed.
    if (!server.bind_to_port("127.0.0.1", options->port)) {
        std::cerr << "velmora-local-service: cannot listen on 127.0.0.1:" << options->port << " (is another program using it?)\n";
        return 1;
    }
    // Whoever started the service waits for this line before relying on it.
    std::cout << "velmora-local-service: listening on " << base << std::endl;
    // Blocks here serving requests until a signal stops the server.
    return server.listen_after_bind() ? 0 : 1;
}
