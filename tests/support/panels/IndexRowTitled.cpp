/*
 * Scans the sections of the index's display list, and the rows in each, in order, so the first of
 * several equal titles wins and the answer holds zero-based positions.
 */
#include "IndexRowTitled.h"

#include "panels/CNIndex.h"

std::optional<NSIndexPath> indexRowTitled(const CNIndex& index, const std::string& title)
{
    const auto& sections = index.displayList();
    for (size_t section = 0; section < sections.size(); ++section) {
        const auto& rows = sections[section].timeZones;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row]->title == title)
                return NSIndexPath { static_cast<long>(section), static_cast<long>(row) };
        }
    }
    return std::nullopt;
}
