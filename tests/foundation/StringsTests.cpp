/*
 * Checks the string, collation and date helpers, mainly through tables that pair an input with its
 * expected result. The text is UTF-8, and the ranges a search returns count bytes; UTF-16 appears
 * just in the length and conversion checks. The comparison tests cover two ways of ordering: by
 * the rules of a named locale, and literally when no locale is given. Dates go through a formatter
 * that holds its own format and zone.
 */
#include "platform/foundation/Collation.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Both skip leading white space, stop at the first character that does not fit, and give 0 when no
// number was read. intValue knows no exponent, so 1e3 is 1000 as a float but 1 as an integer, and
// it clamps 99999999999 to INT_MAX instead of wrapping. An exponent without digits is ignored, and
// inf, nan and Arabic digits do not count as numbers.
TEST(Strings, FloatValueAndIntValueReadTheLeadingNumber)
{
    struct Case {
        const char* text;
        float real;
        int integer;
    } cases[] = {
        { "12.5", 12.5f, 12 }, { "  -3.75abc", -3.75f, -3 }, { "+4", 4, 4 }, { ".5", 0.5f, 0 },
        { "5.", 5, 5 }, { "1e3", 1000, 1 }, { "1e", 1, 1 }, { "2E-2x", 0.02f, 2 },
        { "abc", 0, 0 }, { "", 0, 0 }, { "-", 0, 0 }, { ".", 0, 0 }, { "inf", 0, 0 }, { "nan", 0, 0 },
        { "0x1A", 0, 0 }, { "\t\n 7 8", 7, 7 }, { "99999999999", 1e11f, INT_MAX }, { "-99999999999", -1e11f, INT_MIN },
        { "1,5", 1, 1 }, { "١٢", 0, 0 },
    };
    for (auto& c : cases) {
        EXPECT_FLOAT_EQ(floatValue(c.text), c.real) << '"' << c.text << '"';
        EXPECT_EQ(intValue(c.text), c.integer) << '"' << c.text << '"';
    }
}

TEST(Strings, FormattingTakesThePlatformConversionsAndNeverReadsPastItsArguments)
{
    std::string name = "Thigh";
    // The later rows fix what happens when format and arguments disagree. A string passed to %d is
    // printed as it is, a missing argument prints nothing, and 2.9 under %d is cut to 2. An
    // unknown %y is copied through without using up an argument, so the 1 still reaches %d. An
    // absurd width yields 1024 characters.
    struct Case {
        std::string got, expected;
    } cases[] = {
        { stringWithFormat("%@_%d0.png", name, 3), "Thigh_30.png" },
        { stringWithFormat("%f,%f,%f,%f", 1.0, 0.5, 0.0, 1.0), "1.000000,0.500000,0.000000,1.000000" },
        { stringWithFormat(" - L%d", 2), " - L2" },
        { stringWithFormat("%2d|%02D|%-3d|", 5, 7, 1), " 5|07|1  |" },
        { stringWithFormat("(%@)", "2026-01-01 10:00:00"), "(2026-01-01 10:00:00)" },
        { stringWithFormat("%.1f%%", 12.34), "12.3%" },
        { stringWithFormat("%ld %lu %zu", 4L, 5UL, size_t(6)), "4 5 6" },
        { stringWithFormat("%s %@", "c", std::string_view("view")), "c view" },
        // Formats from a table may not match what the code passes.
        { stringWithFormat("%d apples", "12"), "12 apples" },
        { stringWithFormat("%@ and %@", "one"), "one and " },
        { stringWithFormat("%d", 2.9), "2" },
        { stringWithFormat("100%"), "100%" },
        { stringWithFormat("%y%d", 1), "%y1" },
        { std::to_string(stringWithFormat("%999999999d", 1).size()), "1024" },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(Strings, TrimSplitSearchReplace)
{
    EXPECT_EQ(stringByTrimmingCharactersInSet(" \t Crâne\n\u00a0", NSCharacterSet::whitespaceAndNewlineCharacterSet()), "Crâne");
    // This set has no newline, so trimming from the right stops at once and the blank before the
    // newline stays too.
    EXPECT_EQ(stringByTrimmingCharactersInSet("\t a b \n", NSCharacterSet::whitespaceCharacterSet()), "a b \n");
    EXPECT_EQ(stringByTrimmingCharactersInSet("--x--", NSCharacterSet::characterSetWithCharactersInString("-")), "x");
    EXPECT_EQ(stringByTrimmingCharactersInSet("   ", NSCharacterSet::whitespaceCharacterSet()), "");

    // Neighbouring separators leave an empty piece between them, and an empty text gives one empty
    // piece, not none.
    EXPECT_EQ(componentsSeparatedByString("1,2,,3", ","), (std::vector<std::string> { "1", "2", "", "3" }));
    EXPECT_EQ(componentsSeparatedByString("Note: text: more", ": "), (std::vector<std::string> { "Note", "text", "more" }));
    EXPECT_EQ(componentsSeparatedByString("", ","), (std::vector<std::string> { "" }));

    // Locations and lengths are UTF-8 bytes: in the école row É takes two, so the second word
    // starts at 7 and is 6 long. Folding case can change lengths, as STRASSE matches all 7 bytes
    // of Straße. Anchored and backwards together accept a match just at the end.
    struct Case {
        const char* text;
        const char* search;
        unsigned options;
        NSRange expected;
    } cases[] = {
        { "/var/Documents/x", "Documents", 0, { 5, 9 } },
        { "MOVIE.MP4", "mp4", NSCaseInsensitiveSearch, { 6, 3 } },
        { "Straße", "STRASSE", NSCaseInsensitiveSearch, { 0, 7 } },
        { "ÉCOLE école", "école", NSCaseInsensitiveSearch | NSBackwardsSearch, { 7, 6 } },
        { "picture.PNG", ".png", NSCaseInsensitiveSearch | NSAnchoredSearch | NSBackwardsSearch, { 7, 4 } },
        { "a.png.txt", ".png", NSCaseInsensitiveSearch | NSAnchoredSearch | NSBackwardsSearch, {} },
        { "abc", "", 0, {} },
        { "abc", "abcd", 0, {} },
    };
    for (auto& c : cases)
        EXPECT_EQ(rangeOfString(c.text, c.search, c.options), c.expected) << c.text << " / " << c.search;

    EXPECT_EQ(stringByReplacingOccurrencesOfString("a b  c", " ", "_"), "a_b__c");
    EXPECT_EQ(lowercaseString("ÉCOLE Σ"), "école σ");
    EXPECT_EQ(utf16Length("a😀é"), 4u);
    EXPECT_EQ(fromUTF16(toUTF16("Кость 🦴")), "Кость 🦴");
}

TEST(Collation, OrdersLikeTheLocale)
{
    // Some rows differ in one setting: Movie 2 comes before movie 10 as a number but after it as
    // text, and ä sorts before z in German but after it in Swedish. Forced ordering breaks the tie
    // between abc and ABC, lowercase first.
    struct Case {
        const char* left;
        const char* right;
        unsigned options;
        const char* locale;
        NSComparisonResult expected;
    } cases[] = {
        { "apple", "Banana", NSCaseInsensitiveSearch, "en_US", NSOrderedAscending },
        { "apple", "APPLE", NSCaseInsensitiveSearch, "en_US", NSOrderedSame },
        { "Movie 2", "movie 10", NSCaseInsensitiveSearch | NSNumericSearch, "en_US", NSOrderedAscending },
        { "Movie 2", "movie 10", NSCaseInsensitiveSearch, "en_US", NSOrderedDescending },
        { "école", "ecole", NSCaseInsensitiveSearch, "fr_FR", NSOrderedDescending },
        { "äpfel", "zebra", 0, "de_DE", NSOrderedAscending },
        { "äpfel", "zebra", 0, "sv_SE", NSOrderedDescending },
        { "ＡＢＣ", "abc", NSCaseInsensitiveSearch | NSWidthInsensitiveSearch, "en_US", NSOrderedSame },
        { "abc", "ABC", NSCaseInsensitiveSearch | NSForcedOrderingSearch, "en_US", NSOrderedAscending },
        { "ABC", "abc", NSCaseInsensitiveSearch | NSForcedOrderingSearch, "en_US", NSOrderedDescending },
    };
    for (auto& c : cases)
        EXPECT_EQ(compare(c.left, c.right, c.options, c.locale), c.expected) << c.left << " vs " << c.right << " in " << c.locale;

    // A sort with the movie-list options gives one fixed order.
    std::vector<std::string> titles { "Movie 10", "movie 2", "Movie 2", "Ankle", "ankle", "Zygoma" };
    // True just for ascending, so equal titles give false, as std::sort requires of its
    // comparison.
    std::sort(titles.begin(), titles.end(), [](auto& a, auto& b) {
        return compare(a, b, NSCaseInsensitiveSearch | NSNumericSearch | NSWidthInsensitiveSearch | NSForcedOrderingSearch, "en_US") == NSOrderedAscending;
    });
    EXPECT_EQ(titles, (std::vector<std::string> { "ankle", "Ankle", "movie 2", "Movie 2", "Movie 10", "Zygoma" }));
}

// With no locale, characters compare by code: B (66) precedes a (97) until case is ignored.
// Numeric search compares digit runs by value, so leading zeros do not count and a007 equals a7.
TEST(Collation, LiteralComparisons)
{
    struct Case {
        const char* left;
        const char* right;
        unsigned options;
        NSComparisonResult expected;
    } cases[] = {
        { "B", "a", 0, NSOrderedAscending },
        { "B", "a", NSCaseInsensitiveSearch, NSOrderedDescending },
        { "a2", "a10", NSNumericSearch, NSOrderedAscending },
        { "a2", "a10", 0, NSOrderedDescending },
        { "a007", "a7", NSNumericSearch, NSOrderedSame },
        { "abc", "ab", 0, NSOrderedDescending },
        { "", "", 0, NSOrderedSame },
    };
    for (auto& c : cases)
        EXPECT_EQ(compare(c.left, c.right, c.options), c.expected) << c.left << " vs " << c.right;
}

TEST(DateFormatter, RoundTripsInTheGivenZoneAndRejectsBadText)
{
    for (const char* zone : { "UTC", "Europe/Paris", "America/New_York", "" }) {
        SCOPED_TRACE(zone);
        NSDateFormatter formatter;
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        formatter.setTimeZone(zone);
        auto date = formatter.dateFromString("2026-07-14 09:05:03");
        ASSERT_TRUE(date);
        EXPECT_EQ(formatter.stringFromDate(*date), "2026-07-14 09:05:03");
    }
    NSDateFormatter utc;
    utc.setTimeZone("UTC");
    EXPECT_EQ(utc.stringFromDate(Date { 788918400 }), "2026-01-01 00:00:00");
    NSDateFormatter paris;
    paris.setTimeZone("Europe/Paris");
    EXPECT_EQ(paris.stringFromDate(Date { 788918400 }), "2026-01-01 01:00:00");
    EXPECT_DOUBLE_EQ(paris.dateFromString("2026-01-01 01:00:00")->timeIntervalSinceReferenceDate, 788918400);

    // Dates off the calendar must be refused, not rolled over: February 30 may not become March 2.
    // Missing and extra text is refused as well.
    for (const char* bad : { "", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "2026-01-01", "2026-01-01 00:00:00 extra", "yesterday" })
        EXPECT_FALSE(utc.dateFromString(bad)) << bad;
}

} // namespace
