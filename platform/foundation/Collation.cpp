/*
 * Orders strings in two ways: by code point, with optional case folding and digit runs compared by
 * value, or by an ICU collator for a locale. The collator path falls back to the code point path
 * when ICU gives no collator or fails on the text, so a caller gets an order either way. Under
 * NSForcedOrderingSearch both paths settle a tie with a stricter second pass, ending in a plain
 * code point comparison.
 */
#include "platform/foundation/Collation.h"

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSString.h"

#include <map>
#include <memory>
#include <string>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {

// Comparing UTF-32 rather than ICU's UTF-16 units keeps true code point order: U+1F600 starts with
// the unit D83D, which would sort before U+FF21 although the code point is larger.
std::u32string codePoints(std::string_view text, bool foldCase)
{
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (foldCase)
        unicode.foldCase();
    std::u32string out;
    for (int32_t i = 0; i < unicode.length();) {
        UChar32 c = unicode.char32At(i);
        out += static_cast<char32_t>(c);
        // A character outside the basic plane takes two units, so the index moves by one or two.
        i += U16_LENGTH(c);
    }
    return out;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

NSComparisonResult order(int difference)
{
    return difference < 0 ? NSOrderedAscending : difference > 0 ? NSOrderedDescending : NSOrderedSame;
}

// Compiled collators are costly to make; each thread keeps the ones it used.
icu::Collator* collatorFor(const std::string& locale, unsigned options, bool strict)
{
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
    // The key holds everything that shapes a collator, so one set up for certain options is not
    // handed out for others. The cache keeps ownership; the pointer returned stays good for the
    // life of the thread.
    std::string key = locale + "/" + std::to_string(options) + (strict ? "/strict" : "");
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status) || !collator)
        return nullptr;
    if (strict) {
        collator->setStrength(icu::Collator::IDENTICAL);
    } else if (options & NSDiacriticInsensitiveSearch) {
        collator->setStrength(icu::Collator::PRIMARY);
        // Primary strength ignores accents and case alike; the case level brings back case alone,
        // so "e" equals "é" but differs from "E".
        if (!(options & NSCaseInsensitiveSearch))
            collator->setAttribute(UCOL_CASE_LEVEL, UCOL_ON, status);
    } else if (options & (NSCaseInsensitiveSearch | NSWidthInsensitiveSearch)) {
        // Case and width differ only at the tertiary level.
        collator->setStrength(icu::Collator::SECONDARY);
    } else {
        collator->setStrength(icu::Collator::TERTIARY);
    }
    if (options & NSNumericSearch)
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return cache.emplace(key, std::move(collator)).first->second.get();
}

} // namespace

// Walks both strings together; the first difference decides, and when one string is a prefix of
// the other the shorter comes first.
NSComparisonResult compare(std::string_view left, std::string_view right, unsigned options)
{
    bool foldCase = options & NSCaseInsensitiveSearch;
    auto a = codePoints(left, foldCase);
    auto b = codePoints(right, foldCase);
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if ((options & NSNumericSearch) && isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            size_t startA = i, startB = j;
            // Leading zeros are skipped but the last digit stays, so "000" becomes "0" and not an
            // empty run.
            while (startA + 1 < endA && a[startA] == U'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == U'0')
                ++startB;
            size_t lengthA = endA - startA, lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number, so no conversion is
            // needed and long runs cannot overflow: "007" against "12" becomes lengths 1 and 2,
            // hence ascending.
            if (lengthA != lengthB)
                return lengthA < lengthB ? NSOrderedAscending : NSOrderedDescending;
            int digits = a.compare(startA, lengthA, b, startB, lengthB);
            if (digits != 0)
                return order(digits);
            // Equal values may have runs of different length ("007" and "7"), so each index jumps
            // to its own end.
            i = endA, j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? NSOrderedAscending : NSOrderedDescending;
        ++i, ++j;
    }
    if (i < a.size())
        return NSOrderedDescending;
    if (j < b.size())
        return NSOrderedAscending;
    // Options 0 drop folding, numeric order and the forcing bit, so this recursion goes one level
    // deep. "a007" and "a7" tie above, then '0' sorts before '7'.
    if ((options & NSForcedOrderingSearch) && left != right)
        return compare(left, right, 0);
    return NSOrderedSame;
}

NSComparisonResult compare(std::string_view left, std::string_view right, unsigned options, std::string_view localeIdentifier)
{
    std::string locale = localeIdentifier.empty() ? NSLocale::currentLocaleIdentifier() : std::string(localeIdentifier);
    icu::Collator* collator = collatorFor(locale, options, false);
    if (!collator)
        return compare(left, right, options);
    UErrorCode status = U_ZERO_ERROR;
    auto result = collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
        icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
    if (U_FAILURE(status))
        return compare(left, right, options);
    if (result == UCOL_EQUAL && (options & NSForcedOrderingSearch) && left != right) {
        // The strict collator keeps numeric order but compares at identical strength, bringing
        // back the case, accent and width differences that the first pass ignored.
        if (auto* strict = collatorFor(locale, options & NSNumericSearch, true)) {
            result = strict->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), status);
        }
        // Canonically equivalent spellings, such as "é" as one code point or as "e" plus an
        // accent, tie even at identical strength.
        if (result == UCOL_EQUAL)
            return compare(left, right, 0);
    }
    return result == UCOL_LESS ? NSOrderedAscending : result == UCOL_GREATER ? NSOrderedDescending : NSOrderedSame;
}

NSComparisonResult caseInsensitiveCompare(std::string_view left, std::string_view right)
{
    return compare(left, right, NSCaseInsensitiveSearch);
}

NSComparisonResult localizedCompare(std::string_view left, std::string_view right)
{
    // The fourth argument, even empty, selects the collator overload; without it the order would
    // be by code point.
    return compare(left, right, 0, "");
}

NSComparisonResult localizedCaseInsensitiveCompare(std::string_view left, std::string_view right)
{
    return compare(left, right, NSCaseInsensitiveSearch, "");
}
