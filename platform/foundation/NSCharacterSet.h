#pragma once

#include <string>
#include <string_view>

// A set of Unicode characters, for trimming and splitting.
class NSCharacterSet {
public:
    // Spaces and tabs (Unicode space separators and U+0009).
    static const NSCharacterSet& whitespaceCharacterSet();
    // Line and paragraph breaks (U+000A-U+000D, U+0085, U+2028, U+2029).
    static const NSCharacterSet& newlineCharacterSet();
    static const NSCharacterSet& whitespaceAndNewlineCharacterSet();
    static NSCharacterSet characterSetWithCharactersInString(std::string_view utf8);

    bool characterIsMember(char32_t c) const;

private:
    enum class Kind { Whitespace, Newline, WhitespaceAndNewline, Explicit };
    explicit NSCharacterSet(Kind kind) : kind_(kind) { }

    Kind kind_;
    std::u32string characters_;
};
