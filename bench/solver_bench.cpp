// Discounted CFR on a turn spot and a flop spot of the solver window's default tree
// (pot 5.5, stack 97.5, bets 33 / 66 / 66, raises 60) with two ranges of a few hundred
// hands. Each benchmark's time is the training time per iteration; the lines it
// prints give the exploitability by iteration and the resident memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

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

void say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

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

BENCHMARK_MAIN();
