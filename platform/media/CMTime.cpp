/*
 * Builds, adds and compares times held as a whole value over a timescale. Bad input becomes the
 * invalid time rather than an error, and invalid operands make a sum invalid too. Conversions and
 * comparisons go through seconds as a double.
 */
#include "platform/media/CMTime.h"

#include <cmath>
#include <limits>

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return CMTime { value, timescale, kCMTimeFlags_Valid };
}

CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale)
{
    if (!std::isfinite(seconds) || preferredTimescale <= 0)
        return kCMTimeInvalid;
    // Rounds to the nearest tick: 1.5 seconds at 600 gives 900.
    return CMTimeMake(static_cast<int64_t>(std::llround(seconds * preferredTimescale)), preferredTimescale);
}

double CMTimeGetSeconds(CMTime time)
{
    // Indefinite counts as endless, so it compares later than any finite time.
    if (CMTIME_IS_INDEFINITE(time) || (time.flags & kCMTimeFlags_PositiveInfinity))
        return std::numeric_limits<double>::infinity();
    if (!CMTIME_IS_VALID(time) || time.timescale == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(time.value) / time.timescale;
}

CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration)
{
    return CMTimeRange { start, duration };
}

CMTime CMTimeAdd(CMTime a, CMTime b)
{
    if (!CMTimeIsFinite(a) || !CMTimeIsFinite(b))
        return kCMTimeInvalid;
    // Equal scales add as integers, with no rounding.
    if (a.timescale == b.timescale)
        return CMTimeMake(a.value + b.value, a.timescale);
    // Different scales: keep the finer one.
    int32_t scale = a.timescale > b.timescale ? a.timescale : b.timescale;
    // 1/30 + 1/600 becomes 21/600.
    return CMTimeMakeWithSeconds(CMTimeGetSeconds(a) + CMTimeGetSeconds(b), scale);
}

int32_t CMTimeCompare(CMTime a, CMTime b)
{
    double x = CMTimeGetSeconds(a);
    double y = CMTimeGetSeconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}
