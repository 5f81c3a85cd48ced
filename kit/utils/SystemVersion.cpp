/*
 * Orders version strings by walking both at once, taking digit runs as numbers and other
 * characters by byte value, and applies that order to the device's system version. The first
 * difference decides; if there is none before one string ends, the longer one is the greater.
 */
#include "kit/utils/SystemVersion.h"

#include <cctype>
#include <string>

#include "platform/uikit/UIDevice.h"

namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Compares two runs of digits by their value, without overflowing on long runs.
int compareDigitRuns(std::string_view left, std::string_view right)
{
    auto strip = [](std::string_view run) {
        size_t zeros = run.find_first_not_of('0');
        // A run of zeros becomes empty, so 0 and 00 compare equal.
        return zeros == std::string_view::npos ? std::string_view() : run.substr(zeros);
    };
    left = strip(left);
    right = strip(right);
    // Without leading zeros the longer run is the larger number: 10 beats 7 on length alone.
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    int order = left.compare(right);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}

int compareVersionsNumerically(std::string_view left, std::string_view right)
{
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (isDigit(left[i]) && isDigit(right[j])) {
            size_t iEnd = i;
            while (iEnd < left.size() && isDigit(left[iEnd]))
                ++iEnd;
            size_t jEnd = j;
            while (jEnd < right.size() && isDigit(right[jEnd]))
                ++jEnd;
            if (int order = compareDigitRuns(left.substr(i, iEnd - i), right.substr(j, jEnd - j)))
                return order;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (left[i] != right[j])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // Missing parts do not count as zero: "7.0" ranks above "7".
    if (i < left.size())
        return 1;
    if (j < right.size())
        return -1;
    return 0;
}

bool systemVersionIsAtLeast(std::string_view version)
{
    return compareVersionsNumerically(UIDevice::currentDevice()->systemVersion(), version) >= 0;
}
