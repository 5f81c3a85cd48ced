/*
 * Packs the fields into a dictionary Value, with "on" fixed to true and "note" to an empty string.
 */
#include "UserPinRecord.h"

#include "platform/foundation/Value.h"

Value userPinRecord(const UserPinFields& fields)
{
    return Value(Dictionary { { "x", Value(fields.x) }, { "y", Value(fields.y) }, { "Label", Value(fields.label) }, { "on", Value(true) },
        { "id", Value(fields.id) }, { "part", Value(fields.part) }, { "view", Value(fields.view) }, { "note", Value("") } });
}
