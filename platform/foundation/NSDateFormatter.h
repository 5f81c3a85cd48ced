#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// Dates to text and back with an ICU pattern ("yyyy-MM-dd HH:mm:ss"), in the
// device time zone unless told otherwise. Parsing is strict: text that does
// not match the pattern, or names a day that does not exist, reads as nothing.
//
// The locale is "en_US_POSIX" unless set: a fixed pattern read from or
// written for a server must give ASCII digits whatever the user's locale.
class NSDateFormatter {
public:
    NSDateFormatter();
    ~NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;

    void setDateFormat(std::string_view pattern);
    const std::string& dateFormat() const { return pattern_; }
    // An Olson name ("Europe/Paris", "UTC"); "" is the device zone.
    void setTimeZone(std::string_view identifier);
    void setLocale(std::string_view identifier);

    std::string stringFromDate(const Date& date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    void rebuild();

    std::string pattern_ { "yyyy-MM-dd HH:mm:ss" };
    std::string timeZone_;
    std::string locale_ { "en_US_POSIX" };
    std::unique_ptr<icu::SimpleDateFormat> format_;
};
