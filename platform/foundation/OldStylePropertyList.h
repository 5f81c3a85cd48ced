#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

struct NSError;

// The old text form of property lists, and .strings files written in it:
//
//   /* comment */  "key" = "value";   key2 = value;   "alone";
//   { name = "x"; list = (1, "two"); bytes = <0fa1>; }
//
// The text is UTF-8, or UTF-16 with a byte-order mark. Quoted strings take the
// C escapes, octal \ooo and \Uxxxx (surrogate pairs joined). Numbers stay
// strings, as in the original format. Any syntax error fails the whole read
// with the line it was found on.
class OldStylePropertyList {
public:
    static std::optional<Value> parse(std::string_view bytes, NSError* error = nullptr);
    // The text as UTF-8: a UTF-16 (byte-order mark) text is converted, a UTF-8
    // mark dropped; nullopt when the encoding is broken.
    static std::optional<std::string> decodeText(std::string_view bytes);
};
