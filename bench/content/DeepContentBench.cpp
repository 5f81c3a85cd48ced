// Content nested deep: a quarter of what the reader allows and nearly all of
// it (245 and 990 levels of parts and their lists; the time should grow with
// the depth, not with its square), each against a bare expat pass over the
// same bytes (ratio); and far deeper (50,000 levels), which is refused: it
// reports how long saying no takes (refuse_ms, target: well under a second)
// and that it was refused.
#include "ContentReadTiming.h"

#include "content/XMLNode.h"
#include "content/XMLParser.h"

#include <benchmark/benchmark.h>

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

void BM_ContentReader_DeepestAllowed(benchmark::State& state)
{
    prepareContentWorld();
    // The deepest part's view and pin add four levels, the skeleton three.
    readAgainstBareExpat(state, nestedParts(static_cast<int>(state.range(0))));
}

void BM_ContentReader_RefusesFiftyThousandLevels(benchmark::State& state)
{
    auto bytes = nestedParts(50000);
    double refusing = 0;
    bool refused = true;
    prepareContentWorld();
    for (auto _ : state) {
        auto parser = freshReader(state);
        std::shared_ptr<XMLNode> document;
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
