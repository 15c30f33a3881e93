// The equity engine on the machine's cores: exact enumeration and Monte Carlo
// sampling through Equity::run, as the main window calls it. Each benchmark reports
// the wall time per run ("seconds") and evaluations per second (exact: the run's work
// estimate, which counts one evaluation per player, deal and runout, whatever the
// method saves of it; Monte Carlo: samples times players). The stop benchmarks give
// the time from setting a long run's token to its return.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/cards.hpp"
#include "core/equity.hpp"
#include "core/exact.hpp"
#include "core/range_text.hpp"
#include "core/steady_time.hpp"

using namespace brindmoor;

namespace {

// Text that does not parse ends the program, so a mistyped range cannot be timed as some other
// range.
HandRange parse(const char* text) {
    auto r = RangeText::parse(text);
    if (!r) std::abort();
    return *r;
}

// Each text becomes one player, in order, and an empty board text means preflop. Fields not set
// here keep their defaults; the Monte Carlo benchmarks change the stopping target or the sample
// count afterwards.
EquityRequest request(std::vector<const char*> ranges, const char* board, EquityMode mode) {
    EquityRequest r;
    for (const char* text : ranges) r.ranges.push_back(parse(text));
    auto cards = Cards::parseList(board);
    if (!cards) std::abort();
    r.board = *cards;
    r.mode = mode;
    return r;
}

// Times whole calls of Equity::run and derives the counters from their results. A failed run
// reports its error and ends the benchmark without rates.
void runEquity(benchmark::State& state, const EquityRequest& req) {
    double evaluations = 0;
    for (auto _ : state) {
        auto result = Equity::run(req);
        if (!result) {
            state.SkipWithError(result.error().description().c_str());
            return;
        }
        // The mode in the result decides, as it tells what was really run. An exact run takes its
        // count from the request's estimate; for Monte Carlo, 1,000 samples with 6 players count
        // as 6,000 evaluations.
        evaluations += result->mode == EquityMode::exact
                           ? Equity::prepare(req)->evaluations
                           : result->total * static_cast<double>(req.ranges.size());
        // Assigned anew on each iteration, so the report shows the last run's standard error.
        state.counters["stderr"] = result->stderr_;
    }
    state.counters["evals/s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
    // The rate is runs per second, and inverting it gives seconds per run: 4 runs in 2 seconds are
    // 2 per second, shown as 0.5.
    state.counters["seconds"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Names every pair, suited hand and offsuit hand: 13 + 78 + 78 = 169 hands, which hold all 1,326
// combinations.
const char* const full = "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o";

}  // namespace

// Two hands and the flop leave 45 cards, so each deal has 990 runouts of turn and river.
static void BM_ExactHeadsUpFullRangesFlop(benchmark::State& state) {
    runEquity(state, request({full, full}, "Ks7d2c", EquityMode::exact));
}
// Real time is used because the engine spreads its work over threads, which the calling thread's
// CPU time would miss. The fixed count limits this benchmark to two runs.
BENCHMARK(BM_ExactHeadsUpFullRangesFlop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// With the turn known, each deal has just 44 river cards left, against 990 runouts on the flop.
static void BM_ExactHeadsUpFullRangesTurn(benchmark::State& state) {
    runEquity(state, request({full, full}, "Ks7d2c9h", EquityMode::exact));
}
BENCHMARK(BM_ExactHeadsUpFullRangesTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each range is one combination, so there is a single deal, with all 1,712,304 five-card boards
// from the other 48 cards.
static void BM_ExactAcesAgainstKingsPreflop(benchmark::State& state) {
    runEquity(state, request({"AcAd", "KhKs"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactAcesAgainstKingsPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Exact runs preflop and with three or more players. The main window's automatic mode
// takes them exact but for the two ranges preflop and the four players on the turn,
// whose estimates pass its budget.
const char* const tight = "JJ+,AKs,AKo";
// Holds 48 pair combos, 16 + 4 suited and 36 offsuit, 104 in all, against 40 in the range above.
const char* const middle = "77+,ATs+,KQs,AJo+";
// Holds 226 combos: 78 pairs, 76 suited and 72 offsuit.
const char* const wide = "22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+";

// The three pairs share no rank, so all 6 x 6 x 6 = 216 deals are possible.
static void BM_ExactAcesKingsQueensPreflop(benchmark::State& state) {
    runEquity(state, request({"AA", "KK", "QQ"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactAcesKingsQueensPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

// No two ranges share a card, which gives 4 x 6 x 4 = 96 deals.
static void BM_ExactSuitedAceKingQueensJackTenPreflop(benchmark::State& state) {
    runEquity(state, request({"AKs", "QQ", "JTs"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactSuitedAceKingQueensJackTenPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same first two ranges without the third player: 24 deals.
static void BM_ExactSuitedAceKingQueensPreflop(benchmark::State& state) {
    runEquity(state, request({"AKs", "QQ"}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactSuitedAceKingQueensPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ExactDefaultRangesPreflop(benchmark::State& state) {
    runEquity(state, request({tight, middle}, "", EquityMode::exact));
}
BENCHMARK(BM_ExactDefaultRangesPreflop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three hands and the flop leave 43 cards, so each deal has 903 runouts.
static void BM_ExactThreeRangesFlop(benchmark::State& state) {
    runEquity(state, request({tight, middle, wide}, "Kh7d2c", EquityMode::exact));
}
BENCHMARK(BM_ExactThreeRangesFlop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fourth player holds any two cards, which multiplies the deals, while the turn leaves only 40
// river cards for each.
static void BM_ExactThreeRangesAndRandomTurn(benchmark::State& state) {
    runEquity(state, request({tight, middle, wide, full}, "Kh7d2c9s", EquityMode::exact));
}
BENCHMARK(BM_ExactThreeRangesAndRandomTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ExactThreePlayersFlop(benchmark::State& state) {
    runEquity(state, request({tight, middle, "22+,A2s+,KTs+,QTs+,JTs,ATo+,KJo+"}, "Ks7d2c", EquityMode::exact));
}
BENCHMARK(BM_ExactThreePlayersFlop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The run is given a precision to reach, so its time depends on how fast the error shrinks as well
// as on sampling speed.
static void BM_MonteCarloHeadsUpRandomToStdErr1e4(benchmark::State& state) {
    auto req = request({full, full}, "", EquityMode::mc);
    req.targetStdErr = 1e-4;
    runEquity(state, req);
}
BENCHMARK(BM_MonteCarloHeadsUpRandomToStdErr1e4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same target as heads-up, with six hands to evaluate for each sample.
static void BM_MonteCarloSixPlayersRandomToStdErr1e4(benchmark::State& state) {
    auto req = request({full, full, full, full, full, full}, "", EquityMode::mc);
    req.targetStdErr = 1e-4;
    runEquity(state, req);
}
BENCHMARK(BM_MonteCarloSixPlayersRandomToStdErr1e4)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {

// Every combination, with weights that differ between suits, so that no renaming of
// suits makes the work smaller.
HandRange unevenFull() {
    HandRange r;
    // The weights cycle through six steps from 0.25 to 0.875. None is 0, so every combination
    // stays in the range.
    for (size_t c = 0; c < r.weights.size(); ++c) r.weights[c] = 0.25 + 0.125 * static_cast<double>(c % 6);
    return r;
}

// Starts a run that takes far longer than a second, waits for its first progress
// report, sets its token and times how long the run takes to return.
void timeStop(benchmark::State& state,
              const std::function<void(const std::shared_ptr<CancelToken>&, const EquityProgress&)>& run) {
    double worst = 0;
    for (auto _ : state) {
        // The last iteration's token is already set, so each run needs a new one.
        const auto token = std::make_shared<CancelToken>();
        std::mutex lock;
        std::condition_variable reported;
        bool first = false;
        std::int64_t returned = 0;
        std::thread worker([&] {
            run(token, [&](const EquityResult&) {
                std::lock_guard guard(lock);
                first = true;
                reported.notify_one();
            });
            // Read in the worker as soon as the run returns, so that ending and joining the thread
            // are not counted. The main thread reads the value only after join, which makes the
            // access without the lock correct.
            returned = steadyNanoseconds();
        });
        {
            std::unique_lock guard(lock);
            // The flag covers a report that arrives before this wait begins, and also wake-ups
            // without a report.
            reported.wait(guard, [&] { return first; });
        }
        const std::int64_t set = steadyNanoseconds();
        token->set();
        worker.join();
        const double seconds = static_cast<double>(returned - set) / 1e9;
        worst = std::max(worst, seconds);
        // Only the time from the stop to the return is recorded; starting the thread and waiting
        // for its first report are left out. This needs UseManualTime at the registration.
        state.SetIterationTime(seconds);
    }
    state.counters["worst ms"] = worst * 1e3;
}

// Prepares the request once, outside the timing, and names the method itself, so the stop is
// measured for that method whatever Equity::run would choose. The lambda may refer to local
// variables because timeStop joins its worker before it returns.
void stopExact(benchmark::State& state, ExactMethod method, const std::vector<HandRange>& ranges, const char* board) {
    EquityRequest req;
    req.ranges = ranges;
    req.board = *Cards::parseList(board);
    const Prepared p = *Equity::prepare(req);
    timeStop(state, [&](const std::shared_ptr<CancelToken>& token, const EquityProgress& progress) {
        (void)runExactWith(method, p, token.get(), progress, steadyNanoseconds());
    });
}

// Ten combinations at indices 0, 131 and so on up to 1,179, inside the 1,326, with weights from
// 0.25 to 0.70.
HandRange few() {
    HandRange r;
    for (int c = 0; c < 10; ++c) r.weights[static_cast<size_t>(c * 131)] = 0.25 + 0.05 * c;
    return r;
}

}  // namespace

static void BM_StopRunoutSweep(benchmark::State& state) {
    stopExact(state, ExactMethod::runoutSweep, {unevenFull(), unevenFull()}, "");
}
BENCHMARK(BM_StopRunoutSweep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

static void BM_StopMultiwaySweep(benchmark::State& state) {
    stopExact(state, ExactMethod::multiwaySweep, {parse(full), parse(full), parse(full)}, "Ks7d2c");
}
BENCHMARK(BM_StopMultiwaySweep)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

static void BM_StopMultiwaySweepSixPlayers(benchmark::State& state) {
    stopExact(state, ExactMethod::multiwaySweep, {unevenFull(), unevenFull(), unevenFull(), unevenFull(), unevenFull(), unevenFull()}, "Ks7d2c9h4s");
}
BENCHMARK(BM_StopMultiwaySweepSixPlayers)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Two single combinations and three ranges of ten give at most 1,000 deals before those that share
// cards drop out.
static void BM_StopSymmetricDeals(benchmark::State& state) {
    stopExact(state, ExactMethod::symmetricDeals, {parse("AcAd"), parse("KhKs"), few(), few(), few()}, "");
}
BENCHMARK(BM_StopSymmetricDeals)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The two fixed hands leave the third range to supply the deals, at most 1,326 of them.
static void BM_StopDealByDeal(benchmark::State& state) {
    stopExact(state, ExactMethod::byDeals, {parse("AcAd"), parse("KhKs"), unevenFull()}, "");
}
BENCHMARK(BM_StopDealByDeal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

static void BM_StopMonteCarlo(benchmark::State& state) {
    EquityRequest req = request({full, full, full, full, full, full}, "", EquityMode::mc);
    // About 1.15e18 samples, so the count cannot run out before the token is set.
    req.samples = std::int64_t{1} << 60;
    timeStop(state, [&](const std::shared_ptr<CancelToken>& token, const EquityProgress& progress) {
        (void)Equity::run(req, token, progress);
    });
}
BENCHMARK(BM_StopMonteCarlo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
