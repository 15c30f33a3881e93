#pragma once
// The worker threads of one solver's fan-outs: a oneTBB task arena of a given size,
// in which the engines' parallel loop runs.

#include <tbb/task_arena.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "core/parallel_loop.hpp"

#include "solver/postflop_solver.hpp"

namespace brindmoor {

struct PostflopSolver::Pool {
    // Starts the arena of the workers for up to maxThreads threads; the arena is made
    // again for the thread count of a call.
    explicit Pool(int maxThreads)
        : maxThreads(maxThreads), slots(static_cast<size_t>(maxThreads) * static_cast<size_t>(maxThreads)),
          busy(new Flag[slots.size()]), reached(slots.size(), 0) {
        for (size_t i = 0; i < slots.size(); ++i) busy[i].store(false);
        use(maxThreads);
    }
    // Scratch for up to maxThreads workers: the first maxThreads blocks made at once, so
    // that a solve's fan-outs allocate nothing.
    void makeScratch(std::int64_t scratch) {
        for (size_t i = 0; i < static_cast<size_t>(maxThreads) && scratch > 0; ++i)
            slots[i].reset(new float[static_cast<size_t>(scratch)]);
    }
    void use(int count) {
        if (arena && threads == count) return;
        arena.emplace(count);
        arena->initialize();
        threads = count;
        // Where the cards went belongs to the workers of the arena it was noted in.
        spread.emplace();
    }
    int maxThreads;
    int threads = 0;
    std::optional<tbb::task_arena> arena;
    // Where the cards of the outermost loops ran: only the solve's own thread runs such
    // a loop, one at a time, and all of them deal the same cards.
    std::optional<LoopAffinity> spread;
    // Scratch blocks of the nested tasks. A task that holds one runs no parallel loop, so
    // with the worker pool at most one per thread is held at a time; a loop of plain
    // threads inside a loop (the race detector's build) may hold up to threads squared,
    // made when first needed. Beyond that a lease brings its own block.
    std::vector<std::unique_ptr<float[]>> slots;
    // One cache line per flag, so that threads taking their own blocks share none.
    struct alignas(64) Flag : std::atomic<bool> {};
    std::unique_ptr<Flag[]> busy;
    // Per block, how far the leases so far reached into it (written by its holder).
    std::vector<std::int64_t> reached;
};

// An empty arena of the given capacity for one nested task, given back on destruction.
class PostflopSolver::ScratchLease {
public:
    ScratchLease(PostflopSolver::Pool& pool, std::int64_t capacity) : pool_(pool) {
        // A worker of the pool first tries the block of its own thread index, which no
        // other thread asks for; the others, and a worker whose block is held, look on.
        const int own = tbb::this_task_arena::current_thread_index();
        const size_t first = own >= 0 && own < pool.maxThreads ? static_cast<size_t>(own) : 0;
        for (size_t k = 0; k < pool.slots.size(); ++k) {
            const size_t i = (first + k) % pool.slots.size();
            if (pool.busy[i].load(std::memory_order_relaxed) || pool.busy[i].exchange(true, std::memory_order_acquire))
                continue;
            slot_ = static_cast<std::int64_t>(i);
            auto& block = pool.slots[i];
            if (!block) block.reset(new float[static_cast<size_t>(capacity)]);
            arena = {block.get(), capacity, 0, pool.reached[i]};
            return;
        }
        own_.reset(new float[static_cast<size_t>(capacity)]);
        arena = {own_.get(), capacity, 0};
    }
    ~ScratchLease() {
        if (slot_ < 0) return;
        pool_.reached[static_cast<size_t>(slot_)] = arena.peak;
        pool_.busy[static_cast<size_t>(slot_)].store(false, std::memory_order_release);
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

    SolverArena arena;

private:
    PostflopSolver::Pool& pool_;
    std::int64_t slot_ = -1;
    std::unique_ptr<float[]> own_;
};

template <class F>
inline void PostflopSolver::forEachCard(int count, F&& f, bool sameWorkers) {
    LoopAffinity* affinity = sameWorkers ? &*pool_->spread : nullptr;
    pool_->arena->execute([&] { parallelLoop(count, [&](std::int64_t i) { f(static_cast<int>(i)); }, affinity); });
}

}  // namespace brindmoor
