#pragma once

#include "notes/NotesSettings.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

// One connection to the notes database. Every statement is a prepared
// statement with bound parameters (prepared once per connection and kept),
// so no text from a user or a pin title ever becomes part of SQL. Used by
// one thread at a time.
class NotesConnection {
public:
    using Parameter = std::variant<std::string, long long>;
    using Row = std::vector<std::optional<std::string>>; // nullopt: NULL

    struct Result {
        enum class Outcome { Failed, NoResultSet, ResultSet };
        Outcome outcome { Outcome::Failed };
        std::vector<Row> rows; // the first result set
        unsigned errorNumber { 0 };
        std::string errorText;
        bool failed() const { return outcome == Outcome::Failed; }
    };

    NotesConnection() = default;
    ~NotesConnection();
    NotesConnection(const NotesConnection&) = delete;
    NotesConnection& operator=(const NotesConnection&) = delete;

    // Closes what is open, then connects over TLS (verified against the
    // settings' CA) without reading any option file. Answers the error text,
    // or nothing on success.
    std::optional<std::string> open(const NotesSettings& settings);
    void close();
    bool isOpen() const { return sql_ != nullptr; }
    // A handle exists (from a connection or an attempt).
    bool ping();
    // Runs `statement` with `parameters` bound in order; reads every row of
    // the first result set and consumes the rest, so a CALL leaves the
    // connection ready for the next statement.
    Result execute(const std::string& statement, const std::vector<Parameter>& parameters);

    // Errors that mean the connection is gone (told by number, never by text).
    static bool isConnectionLost(unsigned errorNumber);
    // Sets the connector up once per process; open() does it too.
    static void initialiseLibrary();

private:
    st_mysql_stmt* prepared(const std::string& statement, Result& result);
    void fail(Result& result, st_mysql_stmt* statement);

    st_mysql* sql_ { nullptr };
    std::map<std::string, st_mysql_stmt*> statements_;
};
