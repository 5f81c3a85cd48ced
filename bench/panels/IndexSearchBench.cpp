// Typing in the index's search field: each keystroke filters the list by a
// case-folded substring test and regroups what is left into lettered
// sections. Measured on 10,000 generated titles against a bare loop of the
// same substring tests over the same folded titles, in the same iterations.

#include "panels/IndexTitles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const IndexEntryList& titles()
{
    static IndexEntryList list = [] {
        const char* words[] = { "Musculus", "Arteria", "Nervus", "Os", "Ligamentum", "Vena", "Processus", "\xc3\x84u\xc3\x9f" "erer",
            "Fascia", "Tendo", "bursa", "Caput", "\xc3\x89minence", "Sulcus", "Foramen", "Ramus" };
        const char* parts[] = { "femoris", "brachii", "longus", "lateralis", "profundus", "STRASSE", "superficialis", "anterior",
            "posterior", "medialis", "minor", "major" };
        IndexEntryList out;
        out.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            std::string title = std::string(words[i % 16]) + " " + parts[(i / 16) % 12] + " " + std::to_string(i);
            out.push_back(IndexEntry::make(title));
        }
        std::stable_sort(out.begin(), out.end(), [](const IndexEntry& a, const IndexEntry& b) { return titleLess(a.title, b.title); });
        return out;
    }();
    return list;
}

// What typing "femo" then deleting back sends, one text per keystroke.
const std::vector<std::string>& keystrokes()
{
    static std::vector<std::string> texts { "f", "fe", "fem", "femo", "fem", "fe", "f", "", "Stra\xc3\x9f", "os 1" };
    return texts;
}

double secondsOf(const auto& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the panel does per keystroke: filter, group, and read the letters back.
size_t refilterAndRegroup(const IndexEntryList& list, const std::string& text)
{
    auto filtered = filterEntries(list, text);
    auto sections = groupByLetter(filtered);
    std::vector<std::string> letters;
    letters.reserve(sections.size());
    for (const auto& section : sections)
        letters.push_back(section.letter);
    benchmark::DoNotOptimize(letters.data());
    return sections.size();
}

// The same case-folded substring tests, and nothing else.
size_t bareTests(const IndexEntryList& list, const std::string& text)
{
    auto folded = foldedForSearch(text);
    size_t matches = 0;
    for (const auto& entry : list)
        matches += entry.foldedTitle.find(folded) != std::string::npos;
    return matches;
}

void BM_IndexTyping_10000(benchmark::State& state)
{
    const auto& list = titles();
    double typing = 0, bare = 0, bestTyping = 1e9, bestBare = 1e9;
    for (auto _ : state) {
        double t = secondsOf([&] {
            for (const auto& text : keystrokes())
                benchmark::DoNotOptimize(refilterAndRegroup(list, text));
        });
        state.PauseTiming();
        double b = secondsOf([&] {
            for (const auto& text : keystrokes())
                benchmark::DoNotOptimize(bareTests(list, text));
        });
        state.ResumeTiming();
        typing += t, bare += b;
        bestTyping = std::min(bestTyping, t), bestBare = std::min(bestBare, b);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["keystroke_us"] = typing / n / static_cast<double>(keystrokes().size()) * 1e6;
    state.counters["bare_us"] = bare / n / static_cast<double>(keystrokes().size()) * 1e6;
    state.counters["ratio"] = typing / bare;
    state.counters["best_ratio"] = bestTyping / bestBare;
}
BENCHMARK(BM_IndexTyping_10000)->Unit(benchmark::kMillisecond);

} // namespace
