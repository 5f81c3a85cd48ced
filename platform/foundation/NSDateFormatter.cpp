/*
 * Wraps one ICU formatter that is built anew from the stored pattern, zone and locale at
 * construction and after each setter. When ICU rejects the settings no formatter is kept, and
 * formatting gives "" and parsing gives nothing until a later rebuild succeeds.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

NSDateFormatter::NSDateFormatter()
{
    rebuild();
}

// Defined here because unique_ptr needs the complete SimpleDateFormat to delete it, and the header
// only declares that class.
NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string_view pattern)
{
    pattern_ = pattern;
    rebuild();
}

void NSDateFormatter::setTimeZone(std::string_view identifier)
{
    timeZone_ = identifier;
    rebuild();
}

void NSDateFormatter::setLocale(std::string_view identifier)
{
    locale_ = identifier;
    rebuild();
}

void NSDateFormatter::rebuild()
{
    UErrorCode status = U_ZERO_ERROR;
    auto pattern = icu::UnicodeString::fromUTF8(pattern_);
    format_ = std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale(locale_.c_str()), status);
    if (U_FAILURE(status)) {
        format_.reset();
        return;
    }
    // A lenient parse would roll 2023-02-30 over to 2 March instead of failing.
    format_->setLenient(false);
    // The formatter takes ownership of the zone object passed to it.
    if (timeZone_.empty())
        format_->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    else
        format_->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)));
}

std::string NSDateFormatter::stringFromDate(const Date& date) const
{
    if (!format_)
        return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds: 1.5 seconds becomes 1500.
    format_->format(static_cast<UDate>(date.timeIntervalSince1970() * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> NSDateFormatter::dateFromString(std::string_view text) const
{
    if (!format_)
        return std::nullopt;
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    // With the default pattern, "2024-01-02 03:04:05x" stops at index 19 of 20 and is refused
    // below.
    UDate parsed = format_->parse(unicode, position);
    // The whole text must be the date, as the phone's formatter requires.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;
    return Date::dateWithTimeIntervalSince1970(parsed / 1000.0);
}
