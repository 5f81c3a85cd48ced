/*
 * Times the project's content reader against a bare expat parse of the same bytes.
 * readAgainstBareExpat drives it: each iteration takes a parser over freshly reset singletons from
 * freshReader, times parseXMLData, then times bareExpatPass while the benchmark's own timer is
 * paused. Sums and minimums gather in the loop, and the counters are worked out once it ends.
 * prepareContentWorld has to run before the first model is made, because the store reads the
 * user's files at that moment.
 */
#include "ContentReadTiming.h"

#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"
#include "platform/foundation/Reachability.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

void ignoreStart(void*, const XML_Char*, const XML_Char**) { }
void ignoreEnd(void*, const XML_Char*) { }
void ignoreText(void*, const XML_Char*, int) { }

} // namespace

void prepareContentWorld()
{
    // The static's initialiser runs on the first call only, so later calls cost nothing and leave
    // the environment alone.
    static bool prepared = [] {
        // The store reads the user's files when it is made: keep them away
        // from the real app home.
        auto home = std::filesystem::temp_directory_path() / "velmora-content-bench";
        std::filesystem::create_directories(home);
        setenv("VELMORA_HOME", home.c_str(), 1);
        Reachability::setStatusForTesting(NotReachable);
        return true;
    }();
    (void)prepared;
}

void freshModel()
{
    // Both old instances are dropped before either is asked for again. Asking here puts their
    // construction in the caller's paused stretch instead of the timed read.
    Store::resetInstance();
    Logic::resetCenter();
    Store::instance();
    Logic::center();
}

std::shared_ptr<XMLParser> freshReader(benchmark::State& state)
{
    state.PauseTiming();
    freshModel();
    auto parser = alloc_init<XMLParser>();
    state.ResumeTiming();
    return parser;
}

void bareExpatPass(const std::string& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    // XML_TRUE marks these bytes as the whole document, so input that stops halfway counts as an
    // error.
    bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    // Freed before the check, so the throw below leaks nothing.
    XML_ParserFree(parser);
    if (!parsed)
        throw std::runtime_error("the bare pass rejects the content");
}

void readAgainstBareExpat(benchmark::State& state, const std::string& bytes)
{
    double reading = 0;
    double bare = 0;
    // Starts far above any real pass, in seconds, so the first iteration always replaces it.
    double bestReading = 1e9;
    double bestBare = 1e9;
    for (auto _ : state) {
        auto parser = freshReader(state);
        std::shared_ptr<XMLNode> document;
        double read = secondsOf([&] { document = parser->parseXMLData(bytes, "content"); });
        reading += read;
        bestReading = std::min(bestReading, read);
        state.PauseTiming();
        if (!document)
            state.SkipWithError(parser->error() ? parser->error()->description().c_str() : "the reader rejects the content");
        // Lets go of the tree before the bare pass starts, so releasing it counts towards neither
        // time.
        document.reset();
        double pass = secondsOf([&] { bareExpatPass(bytes); });
        bare += pass;
        bestBare = std::min(bestBare, pass);
        state.ResumeTiming();
    }
    if (state.error_occurred())
        return;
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
