#pragma once
// The worker threads of one solver's fan-outs: a oneTBB task arena of a given size,
// in which the engines' parallel loop runs.

#include <tbb/task_arena.h>

#include "core/parallel_loop.hpp"

#include "solver/postflop_solver.hpp"

namespace brindmoor {

struct PostflopSolver::Pool {
    explicit Pool(int threads) : threads(threads), arena(threads) {}
    int threads;
    tbb::task_arena arena;
};

// Runs f(0) .. f(count - 1) on the solver's workers, one card per task.
template <class F>
inline void PostflopSolver::forEachCard(int count, F&& f) {
    if (!pool_) pool_ = std::make_unique<Pool>(tbb::this_task_arena::max_concurrency());
    pool_->arena.execute([&] { parallelLoop(count, [&](std::int64_t i) { f(static_cast<int>(i)); }); });
}

}  // namespace brindmoor
