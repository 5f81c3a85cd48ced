/*
 * Tests whether a code point belongs to a set, using a rule picked by the set's kind; only
 * explicit sets store characters. The shared sets are built on first use and last until the
 * program ends, so references to them can be kept.
 */
#include "platform/foundation/NSCharacterSet.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

bool isWhitespace(char32_t c)
{
    // The space separators include the no-break space U+00A0. Tab is a control character in
    // Unicode, so it is named separately.
    return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c)
{
    // The range covers line feed, vertical tab, form feed and carriage return.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace

const NSCharacterSet& NSCharacterSet::whitespaceCharacterSet()
{
    static const NSCharacterSet set(Kind::Whitespace);
    return set;
}

const NSCharacterSet& NSCharacterSet::newlineCharacterSet()
{
    static const NSCharacterSet set(Kind::Newline);
    return set;
}

const NSCharacterSet& NSCharacterSet::whitespaceAndNewlineCharacterSet()
{
    static const NSCharacterSet set(Kind::WhitespaceAndNewline);
    return set;
}

NSCharacterSet NSCharacterSet::characterSetWithCharactersInString(std::string_view utf8)
{
    NSCharacterSet set(Kind::Explicit);
    int32_t i = 0;
    int32_t length = static_cast<int32_t>(utf8.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for malformed bytes, which are left out of the set.
        if (c >= 0)
            set.characters_ += static_cast<char32_t>(c);
    }
    return set;
}

bool NSCharacterSet::characterIsMember(char32_t c) const
{
    switch (kind_) {
    case Kind::Whitespace:
        return isWhitespace(c);
    case Kind::Newline:
        return isNewline(c);
    case Kind::WhitespaceAndNewline:
        return isWhitespace(c) || isNewline(c);
    case Kind::Explicit:
        return characters_.find(c) != std::u32string::npos;
    }
    return false;
}
