// Board hits of the full range, as the hits read-out computes them on every draw:
// one thread, on a flop, a turn and a river.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/board_hits.hpp"

using namespace brindmoor;

namespace {

std::vector<CardId> board(const char* text) { return *Cards::parseList(text); }

void summarizeFullRange(benchmark::State& state, const char* boardText) {
    const HandRange range = HandRange::full();
    const std::vector<CardId> cards = board(boardText);
    for (auto _ : state) {
        HitSummary s = BoardHits::summarize(range, cards, {});
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * Combos::count);
}

}  // namespace

static void BM_SummarizeFullRangeFlop(benchmark::State& state) { summarizeFullRange(state, "Th9h2c"); }
BENCHMARK(BM_SummarizeFullRangeFlop)->Unit(benchmark::kMicrosecond);

static void BM_SummarizeFullRangeTurn(benchmark::State& state) { summarizeFullRange(state, "Th9h2c8d"); }
BENCHMARK(BM_SummarizeFullRangeTurn)->Unit(benchmark::kMicrosecond);

static void BM_SummarizeFullRangeRiver(benchmark::State& state) { summarizeFullRange(state, "Th9h2c8dKs"); }
BENCHMARK(BM_SummarizeFullRangeRiver)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
