#pragma once

#include <string_view>

enum NSComparisonResult {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1,
};

// String comparison with NSStringCompareOptions (NSString.h).
//
// Without a locale the order is by Unicode code point, with the case folded
// under NSCaseInsensitiveSearch and runs of digits compared by value under
// NSNumericSearch ("a2" < "a10").
NSComparisonResult compare(std::string_view left, std::string_view right, unsigned options = 0);
// With a locale ("fr_FR"; "" is the current one) the order is ICU's collation
// for that locale. NSForcedOrderingSearch never answers NSOrderedSame for
// different strings.
NSComparisonResult compare(std::string_view left, std::string_view right, unsigned options, std::string_view localeIdentifier);

NSComparisonResult caseInsensitiveCompare(std::string_view left, std::string_view right);
NSComparisonResult localizedCompare(std::string_view left, std::string_view right);
NSComparisonResult localizedCaseInsensitiveCompare(std::string_view left, std::string_view right);
