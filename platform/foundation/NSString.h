#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NSCharacterSet;

// NSString's operations on UTF-8 std::string. Positions and lengths are byte
// offsets into the UTF-8 text (so they work with substr); utf16Length and
// toUTF16 give the phone's UTF-16 view where a caller counts in those units.

// The leading number of a string, after white space; 0 when there is none
// ("12.5kg" -> 12.5, "abc" -> 0, " -3" -> -3). Never reads "inf", "nan" or hex.
float floatValue(std::string_view text);
double doubleValue(std::string_view text);
// The leading integer; saturates at the int range like the phone.
int intValue(std::string_view text);
int64_t integerValue(std::string_view text);
// true for a leading "Y", "y", "T", "t" or a non-zero digit (after white space,
// a sign and zeros).
bool boolValue(std::string_view text);

// One argument of stringWithFormat, converted from the caller's value.
struct FormatArgument {
    enum class Kind { Integer, Unsigned, Real, String, Pointer };
    Kind kind;
    int64_t integer { 0 };
    double real { 0 };
    std::string text;
    const void* pointer { nullptr };

    FormatArgument(bool value) : kind(Kind::Integer), integer(value) { }
    FormatArgument(char value) : kind(Kind::Integer), integer(value) { }
    FormatArgument(int value) : kind(Kind::Integer), integer(value) { }
    FormatArgument(long value) : kind(Kind::Integer), integer(value) { }
    FormatArgument(long long value) : kind(Kind::Integer), integer(value) { }
    FormatArgument(unsigned value) : kind(Kind::Unsigned), integer(int64_t(value)) { }
    FormatArgument(unsigned long value) : kind(Kind::Unsigned), integer(int64_t(value)) { }
    FormatArgument(unsigned long long value) : kind(Kind::Unsigned), integer(int64_t(value)) { }
    FormatArgument(double value) : kind(Kind::Real), real(value) { }
    FormatArgument(float value) : kind(Kind::Real), real(value) { }
    FormatArgument(const char* value) : kind(Kind::String), text(value ? value : "(null)") { }
    FormatArgument(std::string_view value) : kind(Kind::String), text(value) { }
    FormatArgument(const std::string& value) : kind(Kind::String), text(value) { }
    FormatArgument(const void* value) : kind(Kind::Pointer), pointer(value) { }
};

// printf-style formatting with the phone's conversions: "%@" is the argument's
// text, "%D" is "%d", flags, width and precision as in printf. The arguments
// are typed values, so a format read from a file (a localization table) can
// never read memory it was not given: a conversion that does not match its
// argument converts it ("%d" of "12" is 12), a missing argument prints nothing.
std::string formatWithArguments(std::string_view format, const std::vector<FormatArgument>& arguments);
template<class... Args>
std::string stringWithFormat(std::string_view format, const Args&... arguments)
{
    return formatWithArguments(format, { FormatArgument(arguments)... });
}

inline constexpr size_t NSNotFound = static_cast<size_t>(-1);

struct NSRange {
    size_t location { NSNotFound };
    size_t length { 0 };
    bool found() const { return location != NSNotFound; }
    bool operator==(const NSRange&) const = default;
};

enum NSStringCompareOptions : unsigned {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSBackwardsSearch = 4,
    NSAnchoredSearch = 8,
    NSNumericSearch = 64,
    NSDiacriticInsensitiveSearch = 128,
    NSWidthInsensitiveSearch = 256,
    NSForcedOrderingSearch = 512,
};

std::string stringByTrimmingCharactersInSet(std::string_view text, const NSCharacterSet& set);
// Splits at every occurrence; "a,,b" -> {"a", "", "b"}; "" -> {""}.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
// Honours NSCaseInsensitiveSearch (Unicode case folding), NSBackwardsSearch and NSAnchoredSearch.
NSRange rangeOfString(std::string_view text, std::string_view search, unsigned options = 0);
bool containsString(std::string_view text, std::string_view search);
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement);
std::string lowercaseString(std::string_view text);
std::string uppercaseString(std::string_view text);

std::u16string toUTF16(std::string_view text);
std::string fromUTF16(std::u16string_view text);
size_t utf16Length(std::string_view text);
