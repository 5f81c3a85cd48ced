#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

class XMLParser;

// What the content benchmarks share: a model kept away from the user's files
// and the network, and the reader timed against a bare expat pass.

// Points $VELMORA_HOME at a folder of the benchmarks' own under the temporary
// folder and keeps the store's network monitors off the network; once per
// process.
void prepareContentWorld();

// Empty store and logic, made afresh, as a launch finds them.
void freshModel();

// With the timer paused: a fresh model and a fresh reader for one iteration.
std::shared_ptr<XMLParser> freshReader(benchmark::State& state);

// Expat over the bytes, every event reported to handlers that do nothing.
// Throws when expat rejects them: the comparison would mean nothing.
void bareExpatPass(const std::string& bytes);

// Each iteration reads `bytes` into a fresh model, then makes the bare pass
// over them; both in the same iteration, so a busy machine slows them alike.
// Reports read_ms, bare_ms, their ratio and the ratio of the fastest of each.
void readAgainstBareExpat(benchmark::State& state, const std::string& bytes);

double secondsOf(const auto& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
