#pragma once
// The worker threads of one solver's fan-outs: a oneTBB task arena of a given size.

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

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
    pool_->arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<int>(0, count, 1),
            [&](const tbb::blocked_range<int>& r) {
                for (int i = r.begin(); i != r.end(); ++i) f(i);
            },
            tbb::simple_partitioner());
    });
}

}  // namespace brindmoor
