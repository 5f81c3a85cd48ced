/*
 * Prepares titles for an index list, then filters and groups them. IndexEntry::make works out the
 * folded title and letter once, filterEntries matches against the folded form, and groupByLetter
 * builds sections from the result. Both work with pointers into the caller's list, so that list
 * must outlive the results and not be resized meanwhile.
 */
#include "panels/IndexTitles.h"

#include "platform/foundation/Collation.h"
#include "platform/foundation/NSString.h"

#include <algorithm>
#include <map>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string foldedForSearch(std::string_view text)
{
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Full case folding can change the length: "Straße" becomes "strasse", so a search for
    // "STRASSE" finds it.
    unicode.foldCase();
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::string firstGrapheme(std::string_view text)
{
    if (text.empty())
        return {};
    // Break iterators are costly to make; each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int32_t end = 1;
    if (iterator) {
        // The iterator refers to this local string and does not own it, so each call must set its
        // own text before moving.
        iterator->setText(unicode);
        iterator->first();
        end = iterator->next();
        if (end == icu::BreakIterator::DONE)
            end = unicode.length();
    } else {
        // Without an iterator a whole code point is taken, so a surrogate pair is not split,
        // though a separate combining accent is left off.
        end = unicode.moveIndex32(0, 1);
    }
    std::string out;
    unicode.tempSubString(0, end).toUTF8String(out);
    return out;
}

bool titleLess(std::string_view a, std::string_view b)
{
    // Numbers compare by value, so "Item 2" comes before "Item 10". Equal titles give false, as a
    // sort predicate must.
    return compare(a, b, NSCaseInsensitiveSearch | NSNumericSearch, "") == NSOrderedAscending;
}

IndexEntry IndexEntry::make(std::string title, std::shared_ptr<XMLNode> node)
{
    IndexEntry entry;
    // Both derived fields are read from the title before it is moved away.
    entry.foldedTitle = foldedForSearch(title);
    entry.letter = firstGrapheme(title);
    entry.title = std::move(title);
    entry.node = std::move(node);
    return entry;
}

std::vector<const IndexEntry*> filterEntries(const IndexEntryList& list, std::string_view searchText)
{
    std::vector<const IndexEntry*> out;
    out.reserve(list.size());
    if (searchText.empty()) {
        for (const auto& entry : list)
            out.push_back(&entry);
        return out;
    }
    auto folded = foldedForSearch(searchText);
    for (const auto& entry : list) {
        if (entry.foldedTitle.find(folded) != std::string::npos)
            out.push_back(&entry);
    }
    return out;
}

std::vector<IndexSection> groupByLetter(const std::vector<const IndexEntry*>& entries)
{
    // Few distinct letters: a short sorted vector finds a letter's section
    // faster than a map while the list is regrouped on every keystroke.
    std::vector<IndexSection> sections;
    const IndexEntry* previous = nullptr;
    IndexSection* current = nullptr;
    for (const auto* entry : entries) {
        if (entry->title.empty())
            continue;
        // A section is inserted only when the letter changes, and `current`
        // is looked up again right after, so it never points at a moved one.
        if (!previous || previous->letter != entry->letter) {
            // The sections stay sorted whatever the order of the entries: with A and C present, B
            // is inserted before C. A run of entries with one letter needs a single search.
            auto at = std::lower_bound(sections.begin(), sections.end(), entry->letter,
                [](const IndexSection& section, const std::string& letter) { return section.letter < letter; });
            if (at == sections.end() || at->letter != entry->letter)
                at = sections.insert(at, IndexSection { entry->letter, {} });
            current = &*at;
        }
        current->timeZones.push_back(entry);
        previous = entry;
    }
    return sections;
}
