// The inner loops of the solver's walk on one river board: a showdown leaf (the
// strength-sorted merge with card removal) and a fold leaf (compatible reach), on
// the whole vector of a few hundred hands, one thread.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/cards.hpp"
#include "core/range_text.hpp"
#include "solver/postflop_solver.hpp"

using namespace brindmoor;

namespace {

struct RiverLeaves {
    std::unique_ptr<PostflopSolver> solver;
    std::vector<float> reach, out, scratch;
    SolverArena arena;
    int showdown = -1, fold = -1;

    explicit RiverLeaves(double rake, const char* board = "Td9d6hQc2s", const char* bets = "66") {
        SolverSpot s;
        s.board = Cards::parseList(board).value();
        s.oop = RangeText::parse("22-JJ,A2s-AJs,K9s+,Q9s+,J9s+,T8s+,97s+,86s+,75s+,65s,54s,ATo-AJo,KJo+,QJo").value();
        s.ip = RangeText::parse("22+,A2s+,K8s+,Q9s+,J9s+,T8s+,98s,87s,76s,65s,A9o+,KTo+,QTo+,JTo").value();
        s.tree = SolverTreeConfig(BetSize::parseList(bets).value(), BetSize::parseList("none").value());
        s.tree.rake = rake;
        solver = PostflopSolver::create(s, 1e12).value();
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> u(0, 1);
        reach.resize(solver->hands()[1].size());
        for (auto& r : reach) r = u(rng);
        out.resize(solver->hands()[0].size());
        scratch.resize(1 << 16);
        arena = {scratch.data(), static_cast<std::int64_t>(scratch.size()), 0};
        const auto& nodes = solver->tree().nodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            // The first showdown before any card comes (an all-in call on a turn board).
            if (showdown < 0 && nodes[i].kind == SolverNode::Kind::showdown && nodes[i].depth == 0) showdown = static_cast<int>(i);
            if (fold < 0 && nodes[i].kind == SolverNode::Kind::fold) fold = static_cast<int>(i);
        }
    }

    void run(benchmark::State& state, int node) {
        for (auto _ : state) {
            solver->nodeValue(node, -1, -1, 0, reach.data(), out.data(), WalkMode::train, arena);
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size() + reach.size()));
    }
};

}  // namespace

static void BM_ShowdownLeafRiver(benchmark::State& state) {
    RiverLeaves leaves(0);
    leaves.run(state, leaves.showdown);
}
BENCHMARK(BM_ShowdownLeafRiver);

static void BM_ShowdownLeafRiverWithRake(benchmark::State& state) {
    RiverLeaves leaves(0.05);
    leaves.run(state, leaves.showdown);
}
BENCHMARK(BM_ShowdownLeafRiverWithRake);

// A showdown on a turn board with the river to come: 48 final boards, each its own
// strength-sorted table, so the merge sees a new order at every board.
static void BM_ShowdownLeafTurnRiverToCome(benchmark::State& state) {
    RiverLeaves leaves(0, "Td9d6hQc", "a");
    leaves.run(state, leaves.showdown);
}
BENCHMARK(BM_ShowdownLeafTurnRiverToCome);

static void BM_FoldLeafRiver(benchmark::State& state) {
    RiverLeaves leaves(0);
    leaves.run(state, leaves.fold);
}
BENCHMARK(BM_FoldLeafRiver);

BENCHMARK_MAIN();
