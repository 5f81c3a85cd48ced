// The rules under the index lists: first graphemes, case-folded search and
// the collation order of titles, and the grouping into lettered sections.

#include "panels/IndexTitles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Checks how index titles are cut to a first letter, searched, sorted and grouped into sections.
// filterEntries hands back pointers to the matching entries in list order, and groupByLetter takes
// that result as its input. Letters outside ASCII are written as UTF-8 byte escapes, so code that
// works byte by byte fails here.
TEST(IndexTitles, FirstGraphemeIsWholeCharacterNotFirstByte)
{
    struct Case {
        const char* name;
        const char* title;
        const char* letter;
    };
    // The accented e is two code points in three bytes, and the cut has to keep them together. A
    // leading blank is returned, not skipped, and an empty title gives an empty string.
    const Case cases[] = {
        { "plain", "Femur", "F" },
        { "two-byte letter", "\xc3\x85ngstr\xc3\xb6m", "\xc3\x85" },
        { "letter and combining accent", "e\xcc\x81tude", "e\xcc\x81" },
        { "leading blank", " Patellar", " " },
        { "empty", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstGrapheme(c.title), c.letter);
    }
}

TEST(IndexTitles, SearchMatchesCaseFoldedSubstringsOnly)
{
    IndexEntryList list { IndexEntry::make("Biceps Femoris"), IndexEntry::make("STRASSE"), IndexEntry::make("Femur"),
        IndexEntry::make("\xc3\x84rmel") };
    auto titles = [&](const std::string& text) {
        std::vector<std::string> out;
        for (const auto* entry : filterEntries(list, text))
            out.push_back(entry->title);
        return out;
    };
    EXPECT_EQ(titles(""), (std::vector<std::string> { "Biceps Femoris", "STRASSE", "Femur", "\xc3\x84rmel" }));
    EXPECT_EQ(titles("FEM"), (std::vector<std::string> { "Biceps Femoris", "Femur" }));
    EXPECT_EQ(titles("ps fe"), (std::vector<std::string> { "Biceps Femoris" }));
    // Letters that are not next to each other in the title do not match.
    EXPECT_TRUE(titles("bf").empty());
    // Folding, not just lower-casing: the sharp s matches "SS", and non-ASCII capitals fold too.
    EXPECT_EQ(titles("stra\xc3\x9f" "e"), (std::vector<std::string> { "STRASSE" }));
    EXPECT_EQ(titles("\xc3\xa4rm"), (std::vector<std::string> { "\xc3\x84rmel" }));
}

TEST(IndexTitles, SortingIsCaseBlindWithNumbersByValue)
{
    std::vector<std::string> titles { "Movie 10", "movie 2", "Apex", "apex b", "Movie 1" };
    std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) { return titleLess(a, b); });
    // By characters "10" would sort before "2"; by value the order is 1, 2, 10.
    EXPECT_EQ(titles, (std::vector<std::string> { "Apex", "apex b", "Movie 1", "movie 2", "Movie 10" }));
}

TEST(IndexTitles, SectionsSplitCasesAndKeepListOrder)
{
    IndexEntryList list { IndexEntry::make("apex"), IndexEntry::make("Axis"), IndexEntry::make("Atlas"), IndexEntry::make(""),
        IndexEntry::make("Bone"), IndexEntry::make("\xc3\x85sa") };
    // "apex" comes first in the list, yet its section is third, so sections do not follow first
    // appearance. The empty title gets no section. Inside "A", "Axis" stays ahead of "Atlas"
    // because entries are not sorted again.
    auto sections = groupByLetter(filterEntries(list, ""));
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].letter, "A");
    EXPECT_EQ(sections[1].letter, "B");
    EXPECT_EQ(sections[2].letter, "a");
    EXPECT_EQ(sections[3].letter, "\xc3\x85");
    ASSERT_EQ(sections[0].timeZones.size(), 2u);
    EXPECT_EQ(sections[0].timeZones[0]->title, "Axis");
    EXPECT_EQ(sections[0].timeZones[1]->title, "Atlas");
}
