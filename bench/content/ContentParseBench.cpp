// Reading the content file against a bare expat pass over the same bytes: the
// demo content as the bundle builder writes it, and a file twenty times its
// size made from it. Each reported ratio is the reader's time over the bare
// pass's; the target is 1.5 or less.
#include "ContentReadTiming.h"
#include "bench/support/DemoBundle.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

const std::string& demoContent()
{
    static const std::string content = [] {
        std::string path = fullDemoFile("Velmora.xml");
        auto text = stringWithContentsOfFile(path);
        // Both the demo and the twentyfold benchmarks build on this text, so a failed read ends
        // the whole process.
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            std::exit(1);
        }
        return *text;
    }();
    return content;
}

// Returns the text between the first opening marker and the first closing marker after it, without
// the markers. For "[xy]" with "[" and "]", start is 0 and end is 3, so two characters from index
// 1 are taken. The opening marker must match exactly, and a missing marker throws.
std::string between(const std::string& text, const std::string& open, const std::string& close)
{
    auto start = text.find(open);
    auto end = text.find(close, start);
    if (start == std::string::npos || end == std::string::npos)
        throw std::runtime_error("demo content without " + open);
    return text.substr(start + open.size(), end - start - open.size());
}

// Prefixes every value of the given attribute (each comma-separated piece).
std::string prefixed(const std::string& text, const std::string& attribute, const std::string& prefix)
{
    std::string result;
    // The marker includes the equals sign and the opening quote, so the value begins right after
    // it.
    std::string marker = attribute + "=\"";
    size_t position = 0;
    while (true) {
        auto found = text.find(marker, position);
        if (found == std::string::npos)
            break;
        auto valueStart = found + marker.size();
        auto valueEnd = text.find('"', valueStart);
        // Copies everything since the last value, marker included, before the rewritten value is
        // added.
        result.append(text, position, valueStart - position);
        std::string value = text.substr(valueStart, valueEnd - valueStart);
        size_t piece = 0;
        while (true) {
            result += prefix;
            auto comma = value.find(',', piece);
            // Each piece is copied with its comma. With the prefix "3.", the value "a,b" gives
            // "3.a," and then "3.b"; an empty value becomes the bare prefix.
            result.append(value, piece, comma == std::string::npos ? std::string::npos : comma + 1 - piece);
            if (comma == std::string::npos)
                break;
            piece = comma + 1;
        }
        // Goes on from the closing quote, which is copied with the next stretch. The search runs
        // over the input and not the result, so added prefixes are not scanned again in this pass.
        position = valueEnd;
    }
    // The rest after the last match, or the whole text if nothing matched.
    result.append(text, position, std::string::npos);
    return result;
}

// Twenty copies of the demo's part tree, pins and media under one root part,
// each copy with its own part names, pin ids and media ids.
const std::string& twentyfoldContent()
{
    static const std::string content = [] {
        const auto& demo = demoContent();
        std::string skeleton, pins, media;
        for (int copy = 0; copy < 20; ++copy) {
            // The dot keeps copies apart: without it, "12" in copy 1 and "2" in copy 11 would both
            // become "112"; with it they are "1.12" and "11.2".
            auto prefix = std::to_string(copy) + ".";
            auto rename = [&](std::string text) {
                for (auto attribute : { "infoid", "id", "animations", "engSound", "latSound", "parent_id" })
                    text = prefixed(text, attribute, prefix);
                // Naming the start of the tag along with the attribute limits this pass to headers
                // that directly follow it, so headers on other elements are left alone.
                return prefixed(prefixed(text, "<part header", prefix), "title", prefix);
            };
            skeleton += rename(between(demo, "<skeleton>", "</skeleton>"));
            pins += rename(between(demo, "<pointsinfo>", "</pointsinfo>"));
            media += rename(between(demo, "<media>", "</media>"));
        }
        // The settings are taken over once and without prefixes, unlike the three repeated
        // sections.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><skeleton><part header=\"All\"><views/><parts>" + skeleton
            + "</parts></part></skeleton><info><pointsinfo>" + pins + "</pointsinfo></info><media>" + media + "</media><settings>"
            + between(demo, "<settings>", "</settings>") + "</settings></root>\n";
    }();
    return content;
}

void readContent(benchmark::State& state, const std::string& bytes)
{
    prepareContentWorld();
    // The benchmark library may call a benchmark function several times; the static makes the
    // bundle path be set only on the first call.
    static bool bundled = (NSBundle::setMainBundlePath(fullDemoBundle()), true);
    (void)bundled;
    readAgainstBareExpat(state, bytes);
}

void bareExpat(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state)
        bareExpatPass(bytes);
    // Total bytes over all iterations, from which the library reports the throughput.
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

void BM_BareExpat_Demo(benchmark::State& state) { bareExpat(state, demoContent()); }
void BM_ContentReader_Demo(benchmark::State& state) { readContent(state, demoContent()); }
// The text is built while the argument is evaluated, before the timed loop starts, so making the
// twenty copies is not measured.
void BM_BareExpat_Twentyfold(benchmark::State& state) { bareExpat(state, twentyfoldContent()); }
void BM_ContentReader_Twentyfold(benchmark::State& state) { readContent(state, twentyfoldContent()); }

}

BENCHMARK(BM_BareExpat_Demo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentReader_Demo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareExpat_Twentyfold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentReader_Twentyfold)->Unit(benchmark::kMillisecond);
