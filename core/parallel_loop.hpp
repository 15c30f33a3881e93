#pragma once
// The parallel loop of the engines: body(k) for every k in 0 .. count - 1, each index
// its own piece of work for the oneTBB worker pool (with a LoopAffinity, runs of
// indices that go where they went before); the calling thread takes part.
//
// Under ThreadSanitizer the same loop runs on plain threads: Debian's oneTBB runtime
// is not built with the sanitizer, so the task objects it hands between threads would
// all look raced and hide the real findings in the loop bodies.

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>
#else
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#endif

namespace brindmoor {

// Where the pieces of a loop ran last time, so that a loop repeated over the same data
// gives each worker the indices it had before and finds their data in its own cache. One
// such record serves one loop at a time.
#if defined(__SANITIZE_THREAD__)
struct LoopAffinity {};
#else
using LoopAffinity = tbb::affinity_partitioner;
#endif

template <class Body>
void parallelLoop(std::int64_t count, Body&& body, LoopAffinity* affinity = nullptr) {
    if (count <= 0) return;
#if defined(__SANITIZE_THREAD__)
    (void)affinity;
    std::atomic<std::int64_t> next{0};
    auto drain = [&] {
        for (std::int64_t k; (k = next.fetch_add(1)) < count;) body(k);
    };
    const auto helpers = std::min<std::int64_t>(count, tbb::this_task_arena::max_concurrency()) - 1;
    std::vector<std::thread> threads;
    for (std::int64_t t = 0; t < helpers; ++t) threads.emplace_back(drain);
    drain();
    for (auto& t : threads) t.join();
#else
    const tbb::blocked_range<std::int64_t> all(0, count, 1);
    const auto run = [&](const tbb::blocked_range<std::int64_t>& r) {
        for (std::int64_t k = r.begin(); k != r.end(); ++k) body(k);
    };
    if (affinity != nullptr) tbb::parallel_for(all, run, *affinity);
    else tbb::parallel_for(all, run, tbb::simple_partitioner());
#endif
}

}  // namespace brindmoor
