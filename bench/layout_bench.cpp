// The storage layout and memory estimate of the solver window's default flop setup
// with two wide ranges: what the size preview computes on every setup change.
#include <benchmark/benchmark.h>

#include "core/cards.hpp"
#include "solver/layout.hpp"

using namespace brindmoor;

namespace {

SolverSpot defaultFlopSpot() {
    SolverSpot s;
    s.board = Cards::parseList("Td9d6h").value();
    for (auto& w : s.oop.weights) w = 1;
    s.ip = s.oop;
    const auto sizes = [](const char* t) { return BetSize::parseList(t).value(); };
    s.tree = SolverTreeConfig(sizes("33"), sizes("60"));
    s.tree.pot = 5.5;
    s.tree.stack = 97.5;
    for (int p = 0; p < 2; ++p) {
        s.tree.bets[static_cast<size_t>(p)][1] = sizes("66");
        s.tree.bets[static_cast<size_t>(p)][2] = sizes("66");
    }
    return s;
}

}  // namespace

static void BM_LayoutDefaultFlopWideRanges(benchmark::State& state) {
    const SolverSpot spot = defaultFlopSpot();
    for (auto _ : state) {
        auto layout = Layout::build(spot);
        benchmark::DoNotOptimize(layout->size.bytes);
    }
    const SolverSize size = Layout::build(spot)->size;
    state.counters["nodes"] = size.nodes;
    state.counters["estimate_MiB"] = size.bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LayoutDefaultFlopWideRanges)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
