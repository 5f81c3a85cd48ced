#pragma once

#include <cstdint>

// A point or length on a media timeline: value / timescale seconds. The
// invalid time (flags without kCMTimeFlags_Valid) stands for "not known yet";
// the indefinite one for a length that has no end.
enum CMTimeFlags : uint32_t {
    kCMTimeFlags_Valid = 1 << 0,
    kCMTimeFlags_PositiveInfinity = 1 << 2,
    kCMTimeFlags_Indefinite = 1 << 4,
};

struct CMTime {
    int64_t value { 0 };
    int32_t timescale { 0 };
    uint32_t flags { 0 };
};

struct CMTimeRange {
    CMTime start;
    CMTime duration;
};

inline constexpr int32_t NSEC_PER_SEC_TIMESCALE = 1000000000;

CMTime CMTimeMake(int64_t value, int32_t timescale);
CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale);
double CMTimeGetSeconds(CMTime time);
CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration);
CMTime CMTimeAdd(CMTime a, CMTime b);
int32_t CMTimeCompare(CMTime a, CMTime b);

inline constexpr CMTime kCMTimeZero { 0, 1, kCMTimeFlags_Valid };
inline constexpr CMTime kCMTimeInvalid { 0, 0, 0 };
inline constexpr CMTime kCMTimeIndefinite { 0, 0, kCMTimeFlags_Valid | kCMTimeFlags_Indefinite };

inline bool CMTIME_IS_VALID(CMTime time) { return (time.flags & kCMTimeFlags_Valid) != 0; }
inline bool CMTIME_IS_INVALID(CMTime time) { return !CMTIME_IS_VALID(time); }
inline bool CMTIME_IS_INDEFINITE(CMTime time) { return CMTIME_IS_VALID(time) && (time.flags & kCMTimeFlags_Indefinite) != 0; }
inline bool CMTIME_IS_NUMERIC(CMTime time) { return CMTIME_IS_VALID(time) && (time.flags & (kCMTimeFlags_Indefinite | kCMTimeFlags_PositiveInfinity)) == 0; }
// The phone's isfinite() on the seconds of a time.
inline bool CMTimeIsFinite(CMTime time) { return CMTIME_IS_NUMERIC(time) && time.timescale != 0; }
