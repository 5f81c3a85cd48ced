/*
 * Runs prepared statements on one database connection and turns the replies into rows of optional
 * strings. open() must succeed before execute() can reach the server; execute() takes its
 * statement from the cache that prepared() fills, binds the parameters, reads the first result set
 * and drains the rest. Failures are gathered by fail() into the Result, whose error number tells a
 * caller through isConnectionLost whether to connect again. The cached statements belong to the
 * current connection and are closed with it.
 */
#include "notes/NotesConnection.h"

#include <mysql.h>
#include <errmsg.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Each thread that uses the library needs its thread state.
void initialiseThread()
{
    // Built the first time a thread passes here and destroyed when that thread ends, so init and
    // end are paired on the same thread.
    thread_local struct ThreadState {
        ThreadState() { mysql_thread_init(); }
        ~ThreadState() { mysql_thread_end(); }
    } state;
}

} // namespace

void NotesConnection::initialiseLibrary()
{
    // mysql_library_init must not run in two threads at once; a second caller waits here until the
    // first is done.
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

NotesConnection::~NotesConnection()
{
    close();
}

bool NotesConnection::isConnectionLost(unsigned errorNumber)
{
    // Over TLS a read that timed out or hit a closed socket is reported as a
    // TLS error (2026); the connection is as gone as with 2006, 2013 or 2055.
    return errorNumber == CR_SERVER_GONE_ERROR || errorNumber == CR_SERVER_LOST || errorNumber == CR_SERVER_LOST_EXTENDED
        || errorNumber == CR_SSL_CONNECTION_ERROR;
}

void NotesConnection::close()
{
    // Statements go before the connection they were prepared on. Calling close() again does
    // nothing, as the map is empty and the handle null.
    for (auto& [text, statement] : statements_)
        mysql_stmt_close(statement);
    statements_.clear();
    if (sql_)
        mysql_close(sql_);
    sql_ = nullptr;
}

std::optional<std::string> NotesConnection::open(const NotesSettings& settings)
{
    initialiseLibrary();
    initialiseThread();
    // Prepared statements are bound to their server session, so none may be carried over to the
    // new connection.
    close();
    sql_ = mysql_init(nullptr);
    if (!sql_)
        return "out of memory";
    unsigned connectTimeout = settings.connectTimeout;
    unsigned readTimeout = settings.readTimeout;
    // Writes share the read time-out, 2 seconds unless the settings say otherwise.
    unsigned writeTimeout = settings.readTimeout;
    mysql_optionsv(sql_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(sql_, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_optionsv(sql_, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    // The account requires TLS; the server must prove itself against our CA.
    my_bool verify = 1;
    if (!settings.serverCA.empty())
        mysql_optionsv(sql_, MYSQL_OPT_SSL_CA, settings.serverCA.c_str());
    mysql_optionsv(sql_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    mysql_optionsv(sql_, MYSQL_OPT_SSL_ENFORCE, &verify);
    mysql_optionsv(sql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // CLIENT_MULTI_RESULTS lets a CALL send result sets besides its status reply.
    if (!mysql_real_connect(sql_, settings.notesServerHost.c_str(), settings.notesDatabaseUser.c_str(),
            settings.notesDatabasePassword.c_str(), "public_notes", static_cast<unsigned>(settings.port), nullptr,
            CLIENT_MULTI_RESULTS)) {
        // The handle stays until the next attempt closes it.
        return std::string(mysql_error(sql_));
    }
    // Four-byte characters (emoji) in notes need utf8mb4, not the three-byte utf8.
    mysql_set_character_set(sql_, "utf8mb4");
    return std::nullopt;
}

bool NotesConnection::ping()
{
    // Automatic reconnecting is not turned on, so false means that the caller has to open() again.
    return sql_ && mysql_ping(sql_) == 0;
}

void NotesConnection::fail(Result& result, st_mysql_stmt* statement)
{
    result.outcome = Result::Outcome::Failed;
    result.rows.clear();
    if (statement) {
        result.errorNumber = mysql_stmt_errno(statement);
        result.errorText = mysql_stmt_error(statement);
    }
    // Used when there is no statement, or when the statement itself carries no error number.
    if (result.errorNumber == 0 && sql_) {
        result.errorNumber = mysql_errno(sql_);
        result.errorText = mysql_error(sql_);
    }
}

st_mysql_stmt* NotesConnection::prepared(const std::string& text, Result& result)
{
    // The exact SQL text is the key, so calls that differ only in their parameters share one
    // statement.
    if (auto found = statements_.find(text); found != statements_.end())
        return found->second;
    MYSQL_STMT* statement = mysql_stmt_init(sql_);
    if (!statement) {
        fail(result, nullptr);
        return nullptr;
    }
    if (mysql_stmt_prepare(statement, text.data(), text.size()) != 0) {
        fail(result, statement);
        mysql_stmt_close(statement);
        return nullptr;
    }
    // Makes mysql_stmt_store_result work out the longest value of each column, which execute()
    // needs to size its buffers.
    my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(statement, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    statements_.emplace(text, statement);
    return statement;
}

NotesConnection::Result NotesConnection::execute(const std::string& text, const std::vector<Parameter>& parameters)
{
    initialiseThread();
    Result result;
    if (!sql_) {
        // The outcome is Failed by default; this number makes isConnectionLost true, so
        // PinClient::run tries to connect.
        result.errorNumber = CR_SERVER_GONE_ERROR;
        result.errorText = "not connected";
        return result;
    }
    MYSQL_STMT* statement = prepared(text, result);
    if (!statement)
        return result;

    std::vector<MYSQL_BIND> binds(parameters.size());
    // Sized once and not grown afterwards, since the binds keep pointers into it until the
    // statement has run.
    std::vector<long long> numbers(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::memset(&binds[i], 0, sizeof(MYSQL_BIND));
        if (auto text = std::get_if<std::string>(&parameters[i])) {
            binds[i].buffer_type = MYSQL_TYPE_STRING;
            // Points into the caller's string without copying; the cast is needed because
            // MYSQL_BIND serves for output too, and input is only read.
            binds[i].buffer = const_cast<char*>(text->data());
            binds[i].buffer_length = text->size();
        } else {
            numbers[i] = std::get<long long>(parameters[i]);
            binds[i].buffer_type = MYSQL_TYPE_LONGLONG;
            binds[i].buffer = &numbers[i];
        }
    }
    if ((!binds.empty() && mysql_stmt_bind_param(statement, binds.data()) != 0) || mysql_stmt_execute(statement) != 0) {
        fail(result, statement);
        // A statement that failed mid-reply may be unusable; prepare it again next time.
        mysql_stmt_close(statement);
        // Taken out of the map as well, or close() would close the same statement a second time.
        statements_.erase(text);
        return result;
    }

    unsigned columns = mysql_stmt_field_count(statement);
    if (columns == 0) {
        result.outcome = Result::Outcome::NoResultSet;
    } else {
        // Brings all rows to the client. It has to come before the metadata is read, because
        // max_length is filled in here.
        if (mysql_stmt_store_result(statement) != 0) {
            fail(result, statement);
            mysql_stmt_close(statement);
            statements_.erase(text);
            return result;
        }
        result.outcome = Result::Outcome::ResultSet;
        MYSQL_RES* metadata = mysql_stmt_result_metadata(statement);
        std::vector<MYSQL_BIND> columnBinds(columns);
        std::vector<std::string> buffers(columns);
        std::vector<unsigned long> lengths(columns);
        std::vector<my_bool> nulls(columns), errors(columns);
        for (unsigned c = 0; c < columns; ++c) {
            MYSQL_FIELD* field = metadata ? mysql_fetch_field_direct(metadata, c) : nullptr;
            // One byte more than the longest value, and at least 65: a longest value of 200 gives
            // 201, one of 10 gives 65.
            size_t size = std::max<size_t>(field ? field->max_length : 0, 64) + 1;
            buffers[c].resize(size);
            std::memset(&columnBinds[c], 0, sizeof(MYSQL_BIND));
            columnBinds[c].buffer_type = MYSQL_TYPE_STRING;
            columnBinds[c].buffer = buffers[c].data();
            columnBinds[c].buffer_length = size;
            columnBinds[c].length = &lengths[c];
            columnBinds[c].is_null = &nulls[c];
            columnBinds[c].error = &errors[c];
        }
        if (metadata)
            mysql_free_result(metadata);
        mysql_stmt_bind_result(statement, columnBinds.data());
        while (true) {
            int fetched = mysql_stmt_fetch(statement);
            // 1 is an error. A truncated row is not the end: it goes on, and its long values are
            // fetched again below.
            if (fetched == MYSQL_NO_DATA || fetched == 1)
                break;
            Row row(columns);
            for (unsigned c = 0; c < columns; ++c) {
                // The entry stays nullopt, which keeps NULL apart from an empty string.
                if (nulls[c])
                    continue;
                // The length is that of the full value even if it was cut: with a buffer of 65, a
                // value of 64 bytes is copied and one of 65 is fetched again.
                if (lengths[c] >= columnBinds[c].buffer_length) {
                    // Longer than the buffer: fetch the whole value.
                    std::string whole(lengths[c], '\0');
                    MYSQL_BIND one {};
                    one.buffer_type = MYSQL_TYPE_STRING;
                    one.buffer = whole.data();
                    one.buffer_length = whole.size();
                    mysql_stmt_fetch_column(statement, &one, c, 0);
                    row[c] = std::move(whole);
                } else {
                    row[c] = std::string(buffers[c].data(), lengths[c]);
                }
            }
            result.rows.push_back(std::move(row));
        }
        mysql_stmt_free_result(statement);
    }
    // The status reply of a CALL, and any further result sets.
    while (mysql_stmt_more_results(statement)) {
        // Results left unread would make the next command on this connection fail as out of sync.
        if (mysql_stmt_next_result(statement) != 0)
            break;
        // A status reply has no columns and so nothing to store; further rows are read only to be
        // dropped.
        if (mysql_stmt_field_count(statement) > 0) {
            mysql_stmt_store_result(statement);
            mysql_stmt_free_result(statement);
        }
    }
    return result;
}
