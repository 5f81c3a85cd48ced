#pragma once

#include <compare>

// A row of a table: its section and its row in that section. A value, compared
// and ordered section first.
struct NSIndexPath {
    long section { 0 };
    long row { 0 };

    static NSIndexPath indexPathForRow(long row, long inSection) { return { inSection, row }; }

    auto operator<=>(const NSIndexPath&) const = default;
};
