/*
 * Reads old-style property lists and .strings tables by recursive descent. The bytes are first
 * brought to UTF-8, then a Parser moves a single position through the text: parseDocument() picks
 * the form, and parseValue() branches into dictionaries, arrays, data and strings, which call back
 * into it for nested values. A failure travels up as nullopt or false while error_ keeps its
 * message, which ends up in the caller's NSError.
 */
#include "platform/foundation/OldStylePropertyList.h"

#include "platform/foundation/NSError.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {

bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// The digit's value, or -1 for any other character, so callers can use one call as both test and
// conversion.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, uint32_t codePoint)
{
    // Surrogates and values past the Unicode range have no UTF-8 form. They become U+FFFD, so a
    // lone \UD800 still leaves the output valid.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    char buffer[4];
    int32_t length = 0;
    UBool failed = false;
    U8_APPEND(buffer, length, 4, codePoint, failed);
    if (!failed)
        out.append(buffer, static_cast<size_t>(length));
}

// Reads one text once: position and error are not reset. It keeps only a view, so the text must
// outlive it.
class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text)
    {
    }

    std::optional<Value> parseDocument()
    {
        skipSpace();
        // Must come before the atEnd() test. skipSpace() moves to the end on an open comment, and
        // the text would otherwise pass for an empty table.
        if (unterminatedComment_)
            return fail("unterminated comment");
        if (atEnd())
            return Value(Dictionary {}); // an empty .strings file is an empty table
        if (peek() == '{' || peek() == '(' || peek() == '<') {
            auto value = parseValue();
            if (!value)
                return std::nullopt;
            skipSpace();
            if (!atEnd())
                return fail("unexpected text after the property list");
            return value;
        }
        // A bare string alone is a string; otherwise a .strings table.
        size_t start = position_;
        // Read ahead to tell the two forms apart. If nothing follows, as in hello, the result is
        // that string; in "a" = "b"; more text follows, so the position goes back and the same
        // string is read again as the first key.
        auto first = parseString();
        if (!first)
            return std::nullopt;
        skipSpace();
        if (atEnd())
            return Value(std::move(*first));
        position_ = start;
        Dictionary table;
        if (!parseEntries(table, false))
            return std::nullopt;
        return Value(std::move(table));
    }

    const std::string& error() const { return error_; }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    char peek() const { return text_[position_]; }

    std::nullopt_t fail(const std::string& message)
    {
        if (error_.empty()) {
            int line = 1;
            for (size_t i = 0; i < position_ && i < text_.size(); ++i)
                line += text_[i] == '\n';
            error_ = "line " + std::to_string(line) + ": " + message;
        }
        return std::nullopt;
    }

    void skipSpace()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++position_;
            } else if (text_.substr(position_, 2) == "//") {
                while (!atEnd() && peek() != '\n')
                    ++position_;
            } else if (text_.substr(position_, 2) == "/*") {
                size_t end = text_.find("*/", position_ + 2);
                if (end == std::string_view::npos) {
                    // Reported by the caller as an unexpected end.
                    position_ = text_.size();
                    unterminatedComment_ = true;
                    return;
                }
                position_ = end + 2;
            } else {
                // A single slash is left in place, since it can start an unquoted word.
                return;
            }
        }
    }

    bool expect(char c, const char* what)
    {
        skipSpace();
        if (atEnd() || peek() != c) {
            fail(std::string("expected ") + what);
            return false;
        }
        ++position_;
        return true;
    }

    // key = value; ... up to the end (a table) or a closing brace (a dictionary).
    bool parseEntries(Dictionary& into, bool braced)
    {
        for (;;) {
            skipSpace();
            // Checked before the end test, because reaching the end is a normal finish for an
            // unbraced table.
            if (unterminatedComment_) {
                fail("unterminated comment");
                return false;
            }
            if (atEnd()) {
                if (braced) {
                    fail("missing '}'");
                    return false;
                }
                return true;
            }
            if (braced && peek() == '}') {
                ++position_;
                return true;
            }
            auto key = parseString();
            if (!key)
                return false;
            skipSpace();
            // A lone key stands for itself: "Yes"; stores Yes under Yes. Inside braces this form
            // is refused, and the '=' is required.
            if (!atEnd() && peek() == ';' && !braced) {
                ++position_;
                into.set(*key, Value(*key));
                continue;
            }
            if (!expect('=', "'='"))
                return false;
            skipSpace();
            auto value = parseValue();
            if (!value)
                return false;
            // The semicolon is needed after the last entry as well, so {a = 1} fails while {a =
            // 1;} is read.
            if (!expect(';', "';'"))
                return false;
            into.set(std::move(*key), std::move(*value));
        }
    }

    std::optional<Value> parseValue()
    {
        skipSpace();
        if (atEnd())
            return fail("unexpected end of text");
        char c = peek();
        // depth_ counts the braces and parentheses now open. 256 levels are accepted and the next
        // opening one is refused before it recurses. Data and strings do not nest, so they are not
        // counted.
        if ((c == '{' || c == '(') && depth_ >= kMaximumDepth)
            return fail("nested too deeply");
        if (c == '{') {
            ++position_;
            Dictionary dictionary;
            // No return may come between the two depth changes, or the count would drift for the
            // rest of the text.
            ++depth_;
            bool ok = parseEntries(dictionary, true);
            --depth_;
            if (!ok)
                return std::nullopt;
            return Value(std::move(dictionary));
        }
        if (c == '(') {
            // The parenthesis is still unread here; parseArray() steps over it, unlike the brace
            // above.
            ++depth_;
            auto array = parseArray();
            --depth_;
            return array;
        }
        if (c == '<')
            return parseData();
        auto text = parseString();
        if (!text)
            return std::nullopt;
        return Value(std::move(*text));
    }

    std::optional<Value> parseArray()
    {
        ++position_;
        Array array;
        for (;;) {
            skipSpace();
            if (atEnd())
                return fail("missing ')'");
            // Tested before each value, so () is an empty array and a trailing comma, as in (1,
            // 2,), is accepted.
            if (peek() == ')') {
                ++position_;
                return Value(std::move(array));
            }
            auto value = parseValue();
            if (!value)
                return std::nullopt;
            array.push_back(std::move(*value));
            skipSpace();
            if (!atEnd() && peek() == ',') {
                ++position_;
                continue;
            }
            if (atEnd() || peek() != ')')
                return fail("expected ',' or ')'");
        }
    }

    std::optional<Value> parseData()
    {
        ++position_;
        Data bytes;
        // Holds the first digit of a pair, or -1 between pairs. For <0f a1> it takes 0, then f
        // completes the byte 15; a and 1 give 161. White space may fall anywhere, even inside a
        // pair, but comments are not recognised here.
        int high = -1;
        while (!atEnd() && peek() != '>') {
            char c = peek();
            ++position_;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                continue;
            int digit = hexDigit(c);
            if (digit < 0)
                return fail("bad character in data");
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
                high = -1;
            }
        }
        if (atEnd())
            return fail("missing '>'");
        ++position_;
        // A digit is left without its partner, as in <0fa>.
        if (high >= 0)
            return fail("odd number of hex digits in data");
        return Value(std::move(bytes));
    }

    std::optional<std::string> parseString()
    {
        skipSpace();
        if (atEnd())
            return fail("unexpected end of text");
        char quote = peek();
        if (quote != '"' && quote != '\'') {
            size_t start = position_;
            while (!atEnd() && isUnquotedCharacter(peek()))
                ++position_;
            // A word needs at least one character, so an empty string has to be written with
            // quotes.
            if (position_ == start)
                return fail(std::string("unexpected character '") + quote + "'");
            return std::string(text_.substr(start, position_ - start));
        }
        ++position_;
        std::string out;
        while (!atEnd() && peek() != quote) {
            char c = peek();
            ++position_;
            if (c != '\\') {
                // Bytes of multi-byte characters are copied unchanged. In UTF-8 they never equal a
                // quote or a backslash, so going byte by byte is enough.
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported below as an
            // unterminated string.
            if (atEnd())
                break;
            char escape = peek();
            ++position_;
            switch (escape) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'U':
            case 'u': {
                uint32_t unit = 0;
                if (!readHex(unit))
                    return fail("bad \\U escape");
                // Joins a surrogate pair. \UD83D\UDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. If the second escape is not a low surrogate, the position goes back to
                // it so that the main loop reads it separately, and the first half becomes U+FFFD.
                if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(position_, 2) == "\\U") {
                    size_t save = position_;
                    position_ += 2;
                    uint32_t low = 0;
                    if (readHex(low) && low >= 0xDC00 && low <= 0xDFFF)
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    else
                        position_ = save;
                }
                appendUtf8(out, unit);
                break;
            }
            default:
                if (escape >= '0' && escape <= '7') {
                    // One to three octal digits; a fourth is ordinary text. \101 runs 1, 8, 65 and
                    // gives A. The number is a code point, not a raw byte, so \351 (233) is
                    // written as the two UTF-8 bytes of é.
                    uint32_t octal = static_cast<uint32_t>(escape - '0');
                    for (int i = 0; i < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++i)
                        octal = octal * 8 + static_cast<uint32_t>(peek() - '0'), ++position_;
                    appendUtf8(out, octal);
                } else {
                    out += escape; // \" \' \\ and anything else stand for themselves
                }
            }
        }
        if (atEnd())
            return fail("unterminated string");
        ++position_;
        return out;
    }

    // Reads up to four hex digits and stops early at any other character, so \U41 followed by g is
    // A and then g. Only a complete lack of digits is a failure.
    bool readHex(uint32_t& value)
    {
        value = 0;
        int digits = 0;
        while (digits < 4 && !atEnd() && hexDigit(peek()) >= 0) {
            value = value * 16 + static_cast<uint32_t>(hexDigit(peek()));
            ++position_, ++digits;
        }
        return digits > 0;
    }

    // Deeper nesting than any real file has would only exhaust the stack.
    static constexpr int kMaximumDepth = 256;

    std::string_view text_;
    size_t position_ { 0 };
    int depth_ { 0 };
    // Set by skipSpace(), which has no result of its own. Code that accepts the end of the text as
    // a normal finish has to look at this first.
    bool unterminatedComment_ { false };
    std::string error_;
};

std::optional<std::string> fromUtf16(std::string_view bytes, const char* encoding)
{
    // UTF-16 units take two bytes, so an odd count means the text was cut off.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), encoding);
    if (text.isBogus())
        return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isValidUtf8(std::string_view text)
{
    int32_t i = 0;
    int32_t length = static_cast<int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    while (i < length) {
        UChar32 c;
        // Moves i past one whole sequence and makes c negative when the bytes are malformed.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> OldStylePropertyList::decodeText(std::string_view bytes)
{
    // The mark decides the byte order and is cut off before conversion. Text without a UTF-16 mark
    // has to pass as UTF-8.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE)
        return fromUtf16(bytes.substr(2), "UTF-16LE");
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF)
        return fromUtf16(bytes.substr(2), "UTF-16BE");
    // Left in, the mark would reach the parser as an unexpected character.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (!isValidUtf8(bytes))
        return std::nullopt;
    return std::string(bytes);
}

std::optional<Value> OldStylePropertyList::parse(std::string_view bytes, NSError* error)
{
    auto text = decodeText(bytes);
    if (!text) {
        NSError::set(error, NSCocoaErrorDomain, 3840, "the text is neither UTF-8 nor UTF-16 with a byte-order mark");
        return std::nullopt;
    }
    // The parser looks into text, which therefore has to stay alive until the value and any error
    // message have been taken.
    Parser parser(*text);
    auto value = parser.parseDocument();
    if (!value)
        NSError::set(error, NSCocoaErrorDomain, 3840, parser.error());
    return value;
}
