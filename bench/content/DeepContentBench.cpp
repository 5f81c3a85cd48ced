// Content nested deep: a quarter of what the reader allows and nearly all of
// it (245 and 990 levels of parts and their lists; the time should grow with
// the depth, not with its square), each against a bare expat pass over the
// same bytes (ratio); and far deeper (50,000 levels), which is refused: it
// reports how long saying no takes (refuse_ms, target: well under a second)
// and that it was refused.
#include "content/Logic.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"
#include "platform/foundation/Reachability.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A root part with `levels` elements below "skeleton": parts inside parts,
// each with one view and one pin, so every part's level is worked out.
std::string nestedParts(int levels)
{
    std::string text = "<root><skeleton><part header=\"Body\">";
    int parts = levels / 2;
    for (int i = 0; i < parts; ++i)
        text += "<parts><part header=\"P" + std::to_string(i) + "\"><views><view header=\"Anterior\"><points><point infoid=\"" + std::to_string(i % 50) + "\"/></points></view></views>";
    for (int i = 0; i < parts; ++i)
        text += "</part></parts>";
    return text + "</part></skeleton></root>";
}

void noStart(void*, const XML_Char*, const XML_Char**) { }
void noEnd(void*, const XML_Char*) { }

void bareExpatPass(const std::string& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    XML_ParserFree(parser);
}

double secondsOf(const auto& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void freshModel()
{
    static bool prepared = [] {
        auto home = std::filesystem::temp_directory_path() / "velmora-deep-content-bench";
        std::filesystem::create_directories(home);
        setenv("VELMORA_HOME", home.c_str(), 1);
        Reachability::setStatusForTesting(NotReachable);
        return true;
    }();
    (void)prepared;
    Store::resetInstance();
    Logic::resetCenter();
    Store::instance();
    Logic::center();
}

void BM_ContentReader_DeepestAllowed(benchmark::State& state)
{
    // The deepest part's view and pin add four levels, the skeleton three.
    auto bytes = nestedParts(static_cast<int>(state.range(0)));
    double reading = 0;
    double bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshModel();
        auto parser = alloc_init<XMLParser>();
        std::shared_ptr<XMLNode> document;
        state.ResumeTiming();
        reading += secondsOf([&] { document = parser->parseXMLData(bytes, "content"); });
        state.PauseTiming();
        if (!document)
            state.SkipWithError(parser->error() ? parser->error()->description().c_str() : "refused");
        document.reset();
        bare += secondsOf([&] { bareExpatPass(bytes); });
        state.ResumeTiming();
    }
    state.counters["read_ms"] = reading / static_cast<double>(state.iterations()) * 1e3;
    state.counters["bare_ms"] = bare / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = reading / bare;
}

void BM_ContentReader_RefusesFiftyThousandLevels(benchmark::State& state)
{
    auto bytes = nestedParts(50000);
    double refusing = 0;
    bool refused = true;
    for (auto _ : state) {
        state.PauseTiming();
        freshModel();
        auto parser = alloc_init<XMLParser>();
        std::shared_ptr<XMLNode> document;
        state.ResumeTiming();
        refusing += secondsOf([&] {
            document = parser->parseXMLData(bytes, "content");
            document.reset();
        });
        refused = refused && parser->error();
    }
    state.counters["refuse_ms"] = refusing / static_cast<double>(state.iterations()) * 1e3;
    state.counters["refused"] = refused ? 1 : 0;
}

}

BENCHMARK(BM_ContentReader_DeepestAllowed)->Arg(245)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentReader_RefusesFiftyThousandLevels)->Unit(benchmark::kMillisecond);
