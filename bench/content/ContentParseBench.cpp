// Reading the content file against a bare expat pass over the same bytes: the
// demo content as the bundle builder writes it, and a file twenty times its
// size made from it. Each reported ratio is the reader's time over the bare
// pass's; the target is 1.5 or less.
#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/Reachability.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// The full bundle when the build writes it; the reduced one has the same
// content file with smaller pictures.
std::string demoFolder()
{
    std::string full = std::string(VELMORA_BUNDLE_DIR) + "/full/main";
    if (std::filesystem::exists(full + "/Velmora.xml"))
        return full;
    return std::string(VELMORA_BUNDLE_DIR) + "/reduced/main";
}

const std::string& demoContent()
{
    static const std::string content = [] {
        auto text = stringWithContentsOfFile(demoFolder() + "/Velmora.xml");
        if (!text)
            throw std::runtime_error("no demo content at " + demoFolder() + " (build velmora_bundles)");
        return *text;
    }();
    return content;
}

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
    std::string marker = attribute + "=\"";
    size_t position = 0;
    while (true) {
        auto found = text.find(marker, position);
        if (found == std::string::npos)
            break;
        auto valueStart = found + marker.size();
        auto valueEnd = text.find('"', valueStart);
        result.append(text, position, valueStart - position);
        std::string value = text.substr(valueStart, valueEnd - valueStart);
        size_t piece = 0;
        while (true) {
            result += prefix;
            auto comma = value.find(',', piece);
            result.append(value, piece, comma == std::string::npos ? std::string::npos : comma + 1 - piece);
            if (comma == std::string::npos)
                break;
            piece = comma + 1;
        }
        position = valueEnd;
    }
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
            auto prefix = std::to_string(copy) + ".";
            auto rename = [&](std::string text) {
                for (auto attribute : { "infoid", "id", "animations", "engSound", "latSound", "parent_id" })
                    text = prefixed(text, attribute, prefix);
                return prefixed(prefixed(text, "<part header", prefix), "title", prefix);
            };
            skeleton += rename(between(demo, "<skeleton>", "</skeleton>"));
            pins += rename(between(demo, "<pointsinfo>", "</pointsinfo>"));
            media += rename(between(demo, "<media>", "</media>"));
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><skeleton><part header=\"All\"><views/><parts>" + skeleton
            + "</parts></part></skeleton><info><pointsinfo>" + pins + "</pointsinfo></info><media>" + media + "</media><settings>"
            + between(demo, "<settings>", "</settings>") + "</settings></root>\n";
    }();
    return content;
}

void ignoreStart(void*, const XML_Char*, const XML_Char**) { }
void ignoreEnd(void*, const XML_Char*) { }
void ignoreText(void*, const XML_Char*, int) { }

// Expat over the bytes, reporting every event to handlers that do nothing.
void bareExpatPass(const std::string& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK)
        throw std::runtime_error("the bare pass rejects the content");
    XML_ParserFree(parser);
}

double secondsOf(const auto& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void prepareWorld()
{
    static bool prepared = [] {
        // The store reads the user's files when it is made: keep them away
        // from the real app home.
        auto home = std::filesystem::temp_directory_path() / "velmora-content-bench";
        std::filesystem::create_directories(home);
        setenv("VELMORA_HOME", home.c_str(), 1);
        NSBundle::setMainBundlePath(demoFolder());
        // The store's network monitors are made with it: keep them off the network.
        Reachability::setStatusForTesting(NotReachable);
        return true;
    }();
    (void)prepared;
}

void freshModel()
{
    Store::resetInstance();
    Logic::resetCenter();
    Store::instance();
    Logic::center();
}

void readContent(benchmark::State& state, const std::string& bytes)
{
    prepareWorld();
    // Both are timed in the same iterations, one after the other, so a busy
    // machine slows them alike.
    double reading = 0;
    double bare = 0;
    double bestReading = 1e9;
    double bestBare = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        freshModel();
        auto parser = alloc_init<XMLParser>();
        std::shared_ptr<XMLNode> document;
        state.ResumeTiming();
        double read = secondsOf([&] { document = parser->parseXMLData(bytes, "content"); });
        reading += read;
        bestReading = std::min(bestReading, read);
        state.PauseTiming();
        if (!document)
            state.SkipWithError("the reader rejects the content");
        document.reset();
        double pass = secondsOf([&] { bareExpatPass(bytes); });
        bare += pass;
        bestBare = std::min(bestBare, pass);
        state.ResumeTiming();
    }
    double perRead = reading / static_cast<double>(state.iterations());
    double perBare = bare / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["read_ms"] = perRead * 1e3;
    state.counters["bare_ms"] = perBare * 1e3;
    state.counters["ratio"] = perRead / perBare;
    // The fastest of each, which a busy machine disturbs least.
    state.counters["best_ratio"] = bestReading / bestBare;
}

void bareExpat(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state)
        bareExpatPass(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

void BM_BareExpat_Demo(benchmark::State& state) { bareExpat(state, demoContent()); }
void BM_ContentReader_Demo(benchmark::State& state) { readContent(state, demoContent()); }
void BM_BareExpat_Twentyfold(benchmark::State& state) { bareExpat(state, twentyfoldContent()); }
void BM_ContentReader_Twentyfold(benchmark::State& state) { readContent(state, twentyfoldContent()); }

}

BENCHMARK(BM_BareExpat_Demo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentReader_Demo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareExpat_Twentyfold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentReader_Twentyfold)->Unit(benchmark::kMillisecond);
