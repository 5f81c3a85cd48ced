#pragma once

#include "pins/UserPinRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class XMLNode;

// The rules the index lists share: titles are sorted by ICU collation
// (case-insensitive, numbers by value), searched as case-folded substrings,
// and grouped by their first grapheme.
std::string foldedForSearch(std::string_view text);
std::string firstGrapheme(std::string_view text);
// Ascending by localized, case-insensitive, numeric comparison.
bool titleLess(std::string_view a, std::string_view b);

// One entry of an index list: what a row shows and what a tap hands over.
// The folded title and the letter are worked out once, when the list is
// loaded, so typing in the search field costs one substring test per entry.
struct IndexEntry {
    std::string title;
    std::string foldedTitle;
    std::string letter;
    // Where a user pin's record is filed (My Pins): a tap hands over these
    // keys, never the record's own fields.
    UserPinPlace userPin;
    // A movie or media element (Media).
    std::shared_ptr<XMLNode> node;

    static IndexEntry make(std::string title, std::shared_ptr<XMLNode> node = nullptr);
};

using IndexEntryList = std::vector<IndexEntry>;

// A lettered section of the table: its letter and its rows, in list order.
struct IndexSection {
    std::string letter;
    std::vector<const IndexEntry*> timeZones;
};

// The entries of `list` whose folded title contains the folded search text,
// in list order; every entry for an empty text.
std::vector<const IndexEntry*> filterEntries(const IndexEntryList& list, std::string_view searchText);
// Sections by first grapheme, sorted by plain byte order of the letters (so
// "A" comes before "a" and they stay apart); entries without a title are left out.
std::vector<IndexSection> groupByLetter(const std::vector<const IndexEntry*>& entries);
