#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct NSError;

// The files that hold what the user made or chose (settings, pins, notes, pin
// flags). One rule for all of them: a file that cannot be read is never
// overwritten with less; it is moved aside under a numbered name, and the
// program says so on stderr. What a killed save left behind is cleared at start.
class UserDataFile {
public:
    // Reads the property list at `path`. A missing file reads as nothing. A
    // file that cannot be read, or whose value `accept` refuses, is moved aside
    // and reads as nothing; `what` names it in the message ("notes").
    static std::optional<Value> read(const std::string& path, std::string_view what, const std::function<bool(const Value&)>& accept = {});
    // The same for a file that must hold a dictionary; nothing reads as empty.
    static Dictionary readDictionary(const std::string& path, std::string_view what);
    // Writes atomically: a write that fails (a full disk) leaves the file as
    // it was. A path whose damaged file could not be moved aside is not
    // written: the damaged file may still hold the user's data. Why a write
    // failed goes to `error` when given, else to stderr.
    static bool write(const Value& value, const std::string& path, NSError* error = nullptr);

    // Moves the file to the first free name of "<path>.corrupt",
    // "<path>.corrupt.2", "<path>.corrupt.3"...: every damaged copy is kept.
    // Answers the new path, or nothing when the file stayed where it was.
    static std::optional<std::string> keepAside(const std::string& path, std::string_view what);
    // Removes the temporary files ("<path>.tmp-XXXXXX") of saves that were
    // killed before they could rename them into place.
    static void removeStaleTemporaries(const std::string& path);
};
