#pragma once

#include <string>

class Value;

// What a test files in the store as a user's pin: the fields of the record
// the app writes for a new pin, switched on and without a note. The place on
// the picture is text, as the app writes it.
struct UserPinFields {
    std::string label;
    std::string id;
    std::string part;
    std::string view;
    std::string x { "100.000000" };
    std::string y { "150.000000" };
};

Value userPinRecord(const UserPinFields& fields);
