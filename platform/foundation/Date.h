#pragma once

#include <compare>

// A moment, as seconds since the reference date 2001-01-01 00:00:00 UTC (the
// property-list date). NSDate's arithmetic is plain double arithmetic.
struct Date {
    double timeIntervalSinceReferenceDate { 0 };

    // The main run loop's clock (virtual in tests).
    static Date now();
    static Date dateWithTimeIntervalSince1970(double seconds) { return Date { seconds - 978307200.0 }; }
    double timeIntervalSince1970() const { return timeIntervalSinceReferenceDate + 978307200.0; }
    double timeIntervalSinceDate(const Date& other) const { return timeIntervalSinceReferenceDate - other.timeIntervalSinceReferenceDate; }

    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};
