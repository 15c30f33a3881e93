// The equity engine on the machine's cores: exact enumeration and Monte Carlo
// sampling through Equity::run, as the main window calls it. Each benchmark reports
// the wall time and evaluations per second (exact: the run's work estimate, which
// counts one evaluation per player, deal and runout; Monte Carlo: samples times players).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/cards.hpp"
#include "core/equity.hpp"
#include "core/range_text.hpp"

using namespace brindmoor;

namespace {

HandRange parse(const char* text) {
    auto r = RangeText::parse(text);
    if (!r) std::abort();
    return *r;
}

EquityRequest request(std::vector<const char*> ranges, const char* board, EquityMode mode) {
    EquityRequest r;
    for (const char* text : ranges) r.ranges.push_back(parse(text));
    auto cards = Cards::parseList(board);
    if (!cards) std::abort();
    r.board = *cards;
    r.mode = mode;
    return r;
}

void runEquity(benchmark::State& state, const EquityRequest& req) {
    double evaluations = 0;
    for (auto _ : state) {
        auto result = Equity::run(req);
        if (!result) {
            state.SkipWithError(result.error().description().c_str());
            return;
        }
        evaluations += result->mode == EquityMode::exact
                           ? Equity::prepare(req)->evaluations
                           : result->total * static_cast<double>(req.ranges.size());
        state.counters["stderr"] = result->stderr_;
    }
    state.counters["evals/s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
}

const char* const full = "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o";

}  // namespace

static void BM_ExactHeadsUpFullRangesFlop(benchmark::State& state) {
    runEquity(state, request({full, full}, "Ks7d2c", EquityMode::exact));
}
BENCHMARK(BM_ExactHeadsUpFullRangesFlop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void BM_ExactHeadsUpFullRangesTurn(benchmark::State& state) {
    runEquity(state, request({full, full}, "Ks7d2c9h", EquityMode::exact));
}
BENCHMARK(BM_ExactHeadsUpFullRangesTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ExactAcesAgainstKingsPreflop(benchmark::State& state) {
    runEquity(state, request({"AcAd", "KhKs"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactAcesAgainstKingsPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ExactDefaultRangesPreflop(benchmark::State& state) {
    runEquity(state, request({"JJ+,AKs,AKo", "77+,ATs+,KQs,AJo+"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactDefaultRangesPreflop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

static void BM_ExactThreePlayersFlop(benchmark::State& state) {
    runEquity(state, request({"JJ+,AKs,AKo", "77+,ATs+,KQs,AJo+", "22+,A2s+,KTs+,QTs+,JTs,ATo+,KJo+"}, "Ks7d2c",
                             EquityMode::exact));
}
BENCHMARK(BM_ExactThreePlayersFlop)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_MonteCarloHeadsUpRandomToStdErr1e4(benchmark::State& state) {
    auto req = request({full, full}, "", EquityMode::mc);
    req.targetStdErr = 1e-4;
    runEquity(state, req);
}
BENCHMARK(BM_MonteCarloHeadsUpRandomToStdErr1e4)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_MonteCarloSixPlayersRandomToStdErr1e4(benchmark::State& state) {
    auto req = request({full, full, full, full, full, full}, "", EquityMode::mc);
    req.targetStdErr = 1e-4;
    runEquity(state, req);
}
BENCHMARK(BM_MonteCarloSixPlayersRandomToStdErr1e4)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
