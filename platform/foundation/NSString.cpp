/*
 * Reads numbers out of UTF-8 text, formats typed arguments printf-style, and searches, splits,
 * trims and re-cases strings. The number readers share leadingNumber, which picks out the span to
 * parse before std::from_chars sees it; the formatter calls the same readers when a string
 * argument meets a numeric conversion. Case-insensitive search and case changes go through ICU's
 * UTF-16 strings, while search results stay byte offsets into the caller's text. The functions
 * keep no state between calls.
 */
#include "platform/foundation/NSString.h"

#include "platform/foundation/NSCharacterSet.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace {

// Compares ASCII values directly, so neither the C locale nor a negative char from a UTF-8 byte
// affects the answer.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t skipSpace(std::string_view text, size_t i = 0)
{
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// The span of a leading decimal number: sign, digits, fraction, exponent.
std::string_view leadingNumber(std::string_view text, bool allowFraction)
{
    size_t start = skipSpace(text);
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so ".5" is a number while "-" and "." give an
    // empty span.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (allowFraction) {
        if (i < text.size() && text[i] == '.') {
            size_t fraction = i + 1;
            while (fraction < text.size() && isDigit(text[fraction]))
                ++fraction, ++digits;
            i = fraction;
        }
        // An exponent is taken only after some digit and with at least one digit of its own:
        // "2e3kg" gives "2e3", but "2em" gives "2" because i stays before the e.
        if (digits && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            size_t exponent = i + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;
            size_t exponentDigits = exponent;
            while (exponentDigits < text.size() && isDigit(text[exponentDigits]))
                ++exponentDigits;
            if (exponentDigits > exponent)
                i = exponentDigits;
        }
    }
    if (!digits)
        return {};
    return text.substr(start, i - start);
}

} // namespace

double doubleValue(std::string_view text)
{
    auto number = leadingNumber(text, true);
    if (number.empty())
        return 0;
    // from_chars accepts a leading minus but not a plus; without this step "+5" would read as 0.
    if (number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // On this error from_chars leaves value at 0, so the result is picked from the text instead.
    if (error == std::errc::result_out_of_range) {
        bool negative = number.front() == '-';
        // Too large reads as infinity, too small as zero, as strtod does.
        size_t e = number.find_first_of("eE");
        // leadingNumber keeps an e only with digits after it, so substr(e + 1) has a first
        // character. "1e999" has '9' there and becomes infinity; "-1e-999" has '-' and becomes
        // -0.0.
        bool hugeExponent = e != std::string_view::npos && number.substr(e + 1).front() != '-';
        if (hugeExponent || e == std::string_view::npos)
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return negative ? -0.0 : 0.0;
    }
    return value;
}

float floatValue(std::string_view text)
{
    return static_cast<float>(doubleValue(text));
}

// Parses the digits as an unsigned magnitude and applies the sign afterwards. A fraction is not
// part of the span, so "12.9" gives 12.
int64_t integerValue(std::string_view text)
{
    auto number = leadingNumber(text, false);
    if (number.empty())
        return 0;
    bool negative = number.front() == '-';
    if (number.front() == '+' || number.front() == '-')
        number.remove_prefix(1);
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    constexpr uint64_t maxMagnitude = uint64_t(std::numeric_limits<int64_t>::max());
    // The negative side reaches one further: "-9223372036854775808" has a magnitude of
    // maxMagnitude + 1 and passes. The error test is needed as well, because an overflowing parse
    // leaves magnitude at 0.
    if (error == std::errc::result_out_of_range || magnitude > maxMagnitude + (negative ? 1 : 0))
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // Negating while still unsigned avoids signed overflow: 0 - 2^63 wraps to 2^63, which converts
    // to the int64_t minimum.
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// Clamps rather than truncates: "3000000000" gives 2147483647, not the negative number a plain
// cast would give.
int intValue(std::string_view text)
{
    int64_t wide = integerValue(text);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

bool boolValue(std::string_view text)
{
    size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Leading zeros decide nothing: " -007" reaches the 7 and is true, "000" runs off the end and
    // is false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

namespace {

// Prints one argument. spec holds "%" with flags, width and precision but no length or conversion
// letter; the switch adds those and passes a value already converted to the type they demand,
// because snprintf cannot check its variable arguments.
std::string formatOne(const std::string& spec, const FormatArgument& argument, char conversion)
{
    char buffer[512];
    auto print = [&](const std::string& format, auto value) {
        int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        if (length < 0)
            return std::string();
        // snprintf returns the full length without the terminator, so 511 characters still fit and
        // 512 take the second pass. That string is one longer for the terminator, which resize
        // then cuts off.
        if (static_cast<size_t>(length) < sizeof buffer)
            return std::string(buffer, static_cast<size_t>(length));
        std::string big(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(big.data(), big.size(), format.c_str(), value);
        big.resize(static_cast<size_t>(length));
        return big;
    };
    auto asInteger = [&]() -> long long {
        switch (argument.kind) {
        case FormatArgument::Kind::Real:
            return static_cast<long long>(argument.real);
        case FormatArgument::Kind::String:
            return integerValue(argument.text);
        case FormatArgument::Kind::Pointer:
            return static_cast<long long>(reinterpret_cast<intptr_t>(argument.pointer));
        default:
            return argument.integer;
        }
    };
    auto asReal = [&]() -> double {
        switch (argument.kind) {
        case FormatArgument::Kind::Real:
            return argument.real;
        case FormatArgument::Kind::String:
            return doubleValue(argument.text);
        case FormatArgument::Kind::Unsigned:
            // Unsigned values are stored in the signed field; casting back restores those above
            // the int64_t maximum, which would otherwise come out negative.
            return static_cast<double>(static_cast<uint64_t>(argument.integer));
        default:
            return static_cast<double>(argument.integer);
        }
    };
    auto asText = [&]() -> std::string {
        switch (argument.kind) {
        case FormatArgument::Kind::String:
            return argument.text;
        case FormatArgument::Kind::Real:
            // "%g" keeps six significant digits, so "%@" of 1234567.0 gives "1.23457e+06".
            return print("%g", argument.real);
        case FormatArgument::Kind::Unsigned:
            return std::to_string(static_cast<uint64_t>(argument.integer));
        case FormatArgument::Kind::Pointer:
            return print("%p", argument.pointer);
        default:
            return std::to_string(argument.integer);
        }
    };
    switch (conversion) {
    case 'd':
    case 'i':
        return print(spec + "lld", asInteger());
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return print(spec + "ll" + conversion, static_cast<unsigned long long>(asInteger()));
    case 'c':
        return print(spec + "c", static_cast<int>(asInteger()));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return print(spec + conversion, asReal());
    case 'p':
        return print(spec + "p", argument.pointer);
    default: // 's', '@'
        // The temporary from asText lives until print has returned its own copy, so the pointer
        // stays valid throughout.
        return print(spec + "s", asText().c_str());
    }
}

} // namespace

std::string formatWithArguments(std::string_view format, const std::vector<FormatArgument>& arguments)
{
    constexpr int kMaximumWidth = 1024;
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width][.precision][length]conversion; "*" widths are not taken.
        std::string spec = "%";
        // j runs ahead through the specification while i stays at its "%", so the original text
        // can still be copied from i if the specification proves unusable.
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0'").find(format[j]) != std::string_view::npos)
            spec += format[j++];
        // Widths and precisions from a table are capped, so a bad format
        // cannot ask for a gigabyte of padding.
        auto takeNumber = [&] {
            size_t start = j;
            while (j < format.size() && isDigit(format[j]))
                ++j;
            // integerValue saturates, so even a run of digits too long for 64 bits ends up as
            // 1024. With no digits nothing is added, and "%.f" keeps its bare point, which printf
            // reads as precision zero.
            if (j > start)
                spec += std::to_string(std::min(integerValue(format.substr(start, j - start)), int64_t(kMaximumWidth)));
        };
        takeNumber();
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            takeNumber();
        }
        // Length letters are skipped, not copied: formatOne adds the "ll" its own values need, so
        // "%hd" and "%ld" both print through "%lld".
        while (j < format.size() && std::string_view("hlqLzjt").find(format[j]) != std::string_view::npos)
            ++j;
        // The format ended inside a specification, as in "50%"; the rest is copied as it stands.
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        char conversion = format[j];
        if (conversion == 'D')
            conversion = 'd';
        else if (conversion == 'U')
            conversion = 'u';
        else if (conversion == 'O')
            conversion = 'o';
        if (std::string_view("diuxXocfFeEgGaAps@").find(conversion) == std::string_view::npos) {
            // Not a conversion: keep the text as written.
            out.append(format.substr(i, j - i + 1));
            i = j;
            continue;
        }
        if (next < arguments.size())
            out += formatOne(spec, arguments[next], conversion);
        // Text kept as written has already left through continue, so it uses up no argument.
        ++next;
        i = j;
    }
    return out;
}

namespace {

// The next code point at `i` (advancing i); U+FFFD for a broken sequence.
char32_t nextCodePoint(std::string_view text, int32_t& i)
{
    // U8_NEXT moves i past at least one byte even on a broken sequence, so loops built on this
    // function always progress. Callers must check that i is below the size first.
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// ICU puts U+FFFD in place of malformed UTF-8, so text that goes through here and back may differ
// from its input.
icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Full case folding can change the length: "ß" becomes "ss". The result is a copy because the
// buffer belongs to the local string.
std::u16string folded(std::string_view text)
{
    auto unicode = toUnicode(text);
    unicode.foldCase();
    return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()), static_cast<size_t>(unicode.length()));
}

// Whether `text` starts at byte `start` with something that folds to `needle`;
// the matched byte length goes to `matched`.
bool foldedMatchAt(std::string_view text, size_t start, const std::u16string& needle, size_t& matched)
{
    // Folds one code point at a time and compares the common prefix, so a mismatch stops early.
    // For "SS" against "ß" the needle is "ss"; one code point supplies both units and matched is 2
    // bytes.
    std::u16string accumulated;
    int32_t i = static_cast<int32_t>(start);
    while (accumulated.size() < needle.size() && static_cast<size_t>(i) < text.size()) {
        int32_t before = i;
        nextCodePoint(text, i);
        accumulated += folded(text.substr(static_cast<size_t>(before), static_cast<size_t>(i - before)));
        if (needle.compare(0, std::min(accumulated.size(), needle.size()), accumulated, 0, std::min(accumulated.size(), needle.size())) != 0)
            return false;
    }
    matched = static_cast<size_t>(i) - start;
    // Equality also rejects half a character: "s" against "ß" accumulates "ss", longer than the
    // needle. Text that runs out early fails here too.
    return accumulated == needle;
}

} // namespace

std::string stringByTrimmingCharactersInSet(std::string_view text, const NSCharacterSet& set)
{
    int32_t i = 0;
    // The size marks "no character kept yet", since a kept one starts below it. One pass sets
    // begin at the first non-member and moves end past each later one: "  ab " with spaces in the
    // set gives 2 and 4. Members between kept characters stay.
    size_t begin = text.size();
    size_t end = 0;
    while (static_cast<size_t>(i) < text.size()) {
        int32_t before = i;
        char32_t c = nextCodePoint(text, i);
        if (!set.characterIsMember(c)) {
            if (begin == text.size())
                begin = static_cast<size_t>(before);
            end = static_cast<size_t>(i);
        }
    }
    if (begin >= end)
        return {};
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    // An empty separator would be found at start again and again without moving it, so the whole
    // text is returned as one part.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // After a trailing separator start equals the size, and substr yields a final empty
            // part: "a," gives {"a", ""}.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

NSRange rangeOfString(std::string_view text, std::string_view search, unsigned options)
{
    if (search.empty() || text.empty())
        return {};
    bool backwards = options & NSBackwardsSearch;
    bool anchored = options & NSAnchoredSearch;
    if (!(options & NSCaseInsensitiveSearch)) {
        if (anchored) {
            if (!backwards && hasPrefix(text, search))
                return { 0, search.size() };
            if (backwards && hasSuffix(text, search))
                return { text.size() - search.size(), search.size() };
            return {};
        }
        size_t found = backwards ? text.rfind(search) : text.find(search);
        return found == std::string_view::npos ? NSRange {} : NSRange { found, search.size() };
    }
    // The matched length comes from the text, not from search, because folding can equate strings
    // of different byte lengths.
    auto needle = folded(search);
    // Start positions on code-point boundaries, in search order.
    std::vector<size_t> starts;
    for (int32_t i = 0; static_cast<size_t>(i) < text.size();) {
        starts.push_back(static_cast<size_t>(i));
        nextCodePoint(text, i);
    }
    if (backwards)
        std::reverse(starts.begin(), starts.end());
    for (size_t start : starts) {
        size_t matched = 0;
        if (foldedMatchAt(text, start, needle, matched)) {
            if (anchored && !backwards && start != 0)
                return {};
            // Going backwards, the first hit is the last match in the text; if that one does not
            // reach the end, no earlier one is accepted.
            if (anchored && backwards && start + matched != text.size())
                return {};
            return { start, matched };
        }
        // A forward anchored search tries start 0 alone.
        if (anchored && !backwards)
            return {};
    }
    return {};
}

bool containsString(std::string_view text, std::string_view search)
{
    return !search.empty() && text.find(search) != std::string_view::npos;
}

bool hasPrefix(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text, so a shorter text simply compares unequal.
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view text, std::string_view suffix)
{
    // The size test must come before the subtraction, which would wrap around for a suffix longer
    // than the text.
    return !suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement)
{
    // An empty target would match at start forever without advancing.
    if (target.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(target, start);
        if (found == std::string_view::npos)
            break;
        out.append(text.substr(start, found - start));
        out.append(replacement);
        // Continues in the source after the match, so inserted text is not searched again and
        // matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
        start = found + target.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string lowercaseString(std::string_view text)
{
    auto unicode = toUnicode(text);
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless i.
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string uppercaseString(std::string_view text)
{
    auto unicode = toUnicode(text);
    // The text can grow: "ß" becomes "SS".
    unicode.toUpper(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::u16string toUTF16(std::string_view text)
{
    auto unicode = toUnicode(text);
    // Built from pointer and length because getBuffer promises no terminator.
    return std::u16string(reinterpret_cast<const char16_t*>(unicode.getBuffer()), static_cast<size_t>(unicode.length()));
}

std::string fromUTF16(std::u16string_view text)
{
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
    // Unpaired surrogates have no UTF-8 form; ICU writes U+FFFD for them.
    return toUtf8(unicode);
}

size_t utf16Length(std::string_view text)
{
    // Converts the whole text to count it: "é" is 2 bytes but 1 unit, an emoji such as "😀" 4 bytes
    // but 2 units.
    return static_cast<size_t>(toUnicode(text).length());
}
