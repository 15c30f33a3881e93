// Discounted CFR on a turn spot and a flop spot of the solver window's default tree
// (pot 5.5, stack 97.5, bets 33 / 66 / 66, raises 60) with two ranges of a few hundred
// hands, and the time of one iteration on two flop spots (that flop, and QsJh2h with
// weighted ranges, bets 100% and all-in, raises 50% and all-in) in 16- and 32-bit
// storage on 1 and 8 threads, with the peak resident memory against the estimate.
// Each benchmark's time is the training time per iteration; the lines it prints give
// the exploitability by iteration and the resident memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "core/cards.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"
#include "process_memory.hpp"
#include "solver/postflop_solver.hpp"

using namespace brindmoor;

namespace {

constexpr const char* oopRange = "22-JJ,A2s-AJs,K9s+,Q9s+,J9s+,T8s+,97s+,86s+,75s+,65s,54s,ATo-AJo,KJo+,QJo";
constexpr const char* ipRange = "22+,A2s+,K8s+,Q9s+,J9s+,T8s+,98s,87s,76s,65s,A9o+,KTo+,QTo+,JTo";

SolverSpot windowSpot(const char* board, std::optional<bool> compress) {
    const auto sizes = [](const char* t) { return BetSize::parseList(t).value(); };
    SolverSpot s;
    s.board = Cards::parseList(board).value();
    s.oop = RangeText::parse(oopRange).value();
    s.ip = RangeText::parse(ipRange).value();
    s.tree = SolverTreeConfig(sizes("33"), sizes("60"));
    s.tree.pot = 5.5;
    s.tree.stack = 97.5;
    for (size_t p = 0; p < 2; ++p) {
        s.tree.bets[p][1] = sizes("66");
        s.tree.bets[p][2] = sizes("66");
    }
    s.compress = compress;
    return s;
}

constexpr const char* qjOop =
    "AA,KK,QQ,JJ,TT,99@75,88@75,77@50,66@25,55@25,AK,AQs,AQo@75,AJs,AJo@50,ATs@75,A6s@25,A5s@75,A4s@75,A3s@50,"
    "A2s@50,KQs,KQo@50,KJs,KTs@75,K5s@25,K4s@25,QJs@75,QTs@75,Q9s@50,JTs@75,J9s@75,J8s@75,T9s@75,T8s@75,T7s@75,"
    "98s@75,97s@75,96s@50,87s@75,86s@50,85s@50,76s@75,75s@50,65s@75,64s@50,54s@75,53s@50,43s@50";
constexpr const char* qjIp =
    "QQ@50,JJ@75,TT,99,88,77,66,55,44,33,22,AKo@25,AQs,AQo@75,AJs,AJo@75,ATs,ATo@75,A9s,A8s,A7s,A6s,A5s,A4s,A3s,"
    "A2s,KQ,KJ,KTs,KTo@50,K9s,K8s,K7s,K6s,K5s,K4s@50,K3s@50,K2s@50,QJ,QTs,Q9s,Q8s,Q7s,JTs,JTo@50,J9s,J8s,T9s,T8s,"
    "T7s,98s,97s,96s,87s,86s,76s,75s,65s,64s,54s,53s,43s";

// QsJh2h, pot 10, stack 95, bets 100% and all-in, raises 50% and all-in on every street.
SolverSpot weightedSpot(bool compress) {
    const auto sizes = [](const char* t) { return BetSize::parseList(t).value(); };
    SolverSpot s;
    s.board = Cards::parseList("QsJh2h").value();
    s.oop = RangeText::parse(qjOop).value();
    s.ip = RangeText::parse(qjIp).value();
    s.tree = SolverTreeConfig(sizes("100,a"), sizes("50,a"));
    s.compress = compress;
    return s;
}

using bench::say;

double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

struct Outcome {
    double msPerIteration = 0;
    int iterationsToTarget = -1;
    double exploitability = 0;
};

// Runs up to maxIterations on the given threads, measuring every 10 iterations and
// stopping at the target; the measurements are not part of the training time.
Outcome solveToTarget(PostflopSolver& solver, const char* name, int threads, int maxIterations, double target) {
    Outcome out;
    double train = 0;
    while (solver.iterations() < maxIterations) {
        SolveOptions run;
        run.target = 0;
        run.maxIterations = solver.iterations() + 10;
        run.maxSeconds = 1e12;
        run.threads = threads;
        run.checkEvery = 1 << 30;
        const auto t0 = std::chrono::steady_clock::now();
        solver.solve(run);
        train += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        out.exploitability = solver.exploitability();
        say(std::string(name) + ": iteration " + std::to_string(solver.iterations()) + ", exploitability " +
            Fmt::fixed(out.exploitability * 100, 3) + "% of the pot, resident " +
            Fmt::fixed(mib(bench::residentBytes()), 0) + " MiB");
        if (out.exploitability <= target) {
            out.iterationsToTarget = solver.iterations();
            break;
        }
    }
    out.msPerIteration = train * 1000 / solver.iterations();
    return out;
}

double flopEightThreadMs = 0;

void report(benchmark::State& state, const PostflopSolver& solver, const Outcome& o) {
    state.SetIterationTime(o.msPerIteration / 1000);
    state.counters["ms_per_iteration"] = o.msPerIteration;
    state.counters["iterations_to_0.5pct"] = o.iterationsToTarget;
    state.counters["exploitability_pct"] = o.exploitability * 100;
    state.counters["resident_MiB"] = mib(bench::residentBytes());
    state.counters["estimate_MiB"] = mib(solver.size().bytes);
    state.counters["hands_oop"] = solver.size().hands[0];
    state.counters["hands_ip"] = solver.size().hands[1];
}

}  // namespace

// Target: at most 15 ms per iteration on 8 threads; 0.5% of the pot within 100 iterations.
static void BM_SolverTurnEightThreads(benchmark::State& state) {
    for (auto _ : state) {
        auto solver = PostflopSolver::create(windowSpot("Td9d6hQc", std::nullopt)).value();
        const Outcome o = solveToTarget(*solver, "turn", 8, 100, 0.005);
        report(state, *solver, o);
    }
}
BENCHMARK(BM_SolverTurnEightThreads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Target: at most 1.2 s per iteration on 8 threads, resident memory within 10% of the
// estimate, 0.5% of the pot within 200 iterations.
static void BM_SolverFlop16BitEightThreads(benchmark::State& state) {
    for (auto _ : state) {
        auto solver = PostflopSolver::create(windowSpot("Td9d6h", true)).value();
        const Outcome o = solveToTarget(*solver, "flop", 8, 200, 0.005);
        report(state, *solver, o);
        state.counters["resident_over_estimate"] = bench::residentBytes() / solver->size().bytes;
        flopEightThreadMs = o.msPerIteration;
    }
}
BENCHMARK(BM_SolverFlop16BitEightThreads)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same flop on one thread, timed over iterations 3 to 6 (after the storage pages
// are in); target: at least 5.5 times slower than on 8 threads.
static void BM_SolverFlop16BitOneThread(benchmark::State& state) {
    for (auto _ : state) {
        auto solver = PostflopSolver::create(windowSpot("Td9d6h", true)).value();
        SolveOptions run;
        run.target = 0;
        run.maxSeconds = 1e12;
        run.threads = 1;
        run.checkEvery = 1 << 30;
        run.maxIterations = 2;
        solver->solve(run);
        run.maxIterations = 6;
        const auto t0 = std::chrono::steady_clock::now();
        solver->solve(run);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 4;
        state.SetIterationTime(ms / 1000);
        state.counters["ms_per_iteration"] = ms;
        if (flopEightThreadMs > 0) state.counters["speedup_8_threads"] = ms / flopEightThreadMs;
    }
}
BENCHMARK(BM_SolverFlop16BitOneThread)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace {

// Starts the peak resident memory afresh (Linux keeps it per process); false if not.
bool resetPeakMemory() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// Milliseconds per iteration: after `warm` iterations (the storage pages come in), the
// median of `timed` single iterations, each a call of its own.
double msPerIteration(PostflopSolver& solver, int threads, int warm, int timed) {
    SolveOptions run;
    run.target = 0;
    run.maxSeconds = 1e12;
    run.threads = threads;
    run.checkEvery = 1 << 30;
    run.maxIterations = warm;
    solver.solve(run);
    std::vector<double> ms;
    for (int k = 0; k < timed; ++k) {
        run.maxIterations = solver.iterations() + 1;
        const auto t0 = std::chrono::steady_clock::now();
        solver.solve(run);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One spot in one storage width on one thread count: ms per iteration and the peak
// resident memory of the whole run against the estimate.
void iterationTime(benchmark::State& state, const char* name, const SolverSpot& spot, int threads) {
    for (auto _ : state) {
        const bool peak = resetPeakMemory();
        auto solver = PostflopSolver::create(spot).value();
        const double ms = msPerIteration(*solver, threads, 2, threads == 1 ? 3 : 9);
        const double estimate = solver->size().bytes;
        const double resident = peak ? bench::peakResidentBytes() : bench::residentBytes();
        say(std::string(name) + (spot.compress.value_or(false) ? ", 16-bit, " : ", 32-bit, ") +
            std::to_string(threads) + (threads == 1 ? " thread: " : " threads: ") + Fmt::fixed(ms, 1) +
            " ms per iteration; " + (peak ? "peak " : "resident ") + Fmt::fixed(mib(resident), 0) +
            " MiB, estimate " + Fmt::fixed(mib(estimate), 0) + " MiB");
        state.SetIterationTime(ms / 1000);
        state.counters["ms_per_iteration"] = ms;
        state.counters["peak_MiB"] = mib(resident);
        state.counters["estimate_MiB"] = mib(estimate);
        state.counters["peak_over_estimate"] = resident / estimate;
    }
}

void registerIterationTimes() {
    struct Row {
        const char* name;
        SolverSpot (*spot)(bool);
    };
    const Row rows[] = {
        {"Td9d6h", [](bool c) { return windowSpot("Td9d6h", c); }},
        {"QsJh2h", weightedSpot},
    };
    for (const Row& row : rows)
        for (bool compress : {true, false})
            for (int threads : {8, 1}) {
                const std::string name = std::string("BM_SolverIteration/") + row.name + (compress ? "/16bit" : "/32bit") +
                                         "/threads:" + std::to_string(threads);
                const SolverSpot spot = row.spot(compress);
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                    iterationTime(s, row.name, spot, threads);
                })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
            }
}

}  // namespace

int main(int argc, char** argv) {
    registerIterationTimes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
