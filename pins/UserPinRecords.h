#pragma once

#include <string>

class Dictionary;
class Value;

// Where the store's user pins file a pin's record: under the header of its
// part, then the key of its view, then its id. These answer what is filed
// there as it is now; a level that is missing, or not a dictionary as an
// older or hand-edited file may have it, holds nothing.

// Where one record is filed: the keys that name a user pin for as long as it
// lives, whatever the record's own "part", "view" and "id" fields say.
struct UserPinPlace {
    std::string part, view, id;
    bool operator==(const UserPinPlace&) const = default;
};

// The records filed under one part and view, by id; null when there are none.
Dictionary* userPinsFiledUnder(const std::string& part, const std::string& view);
// The record filed under part, view and id; null when there is none or what
// lies there is no record (not a dictionary).
Value* userPinRecordFiledUnder(const std::string& part, const std::string& view, const std::string& id);
