#pragma once
// The parallel frame of an exact run: its work units are shuffled with a fixed seed,
// cut into at most 4096 chunks and run by the worker pool. Each chunk sums privately
// and merges under one lock when it ends, and every 50 ms while it works; progress
// goes out at most every 100 ms, never once every unit is merged; the cancel flag is
// read before every unit.

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/cancel_token.hpp"
#include "core/equity_result.hpp"
#include "core/parallel_loop.hpp"
#include "core/prepared.hpp"
#include "core/steady_time.hpp"
#include "core/xoshiro256.hpp"

namespace brindmoor {

// Weighted figures of an exact run or of one chunk of it.
struct ExactSums {
    std::array<double, 6> win{};
    std::array<double, 6> tie{};
    std::array<double, 6> share{};
    double total = 0;

    void add(const ExactSums& o, int np) {
        for (int m = 0; m < np; ++m) {
            win[m] += o.win[m];
            tie[m] += o.tie[m];
            share[m] += o.share[m];
        }
        total += o.total;
    }
};

// A result of mode exact from the sums; `now` is the clock reading it stands for.
inline EquityResult exactResult(const ExactSums& s, int np, std::int64_t start, std::int64_t now, double progress,
                                bool finished) {
    EquityResult r;
    r.mode = EquityMode::exact;
    r.players.resize(static_cast<size_t>(np));
    for (int m = 0; m < np; ++m) {
        auto& pl = r.players[static_cast<size_t>(m)];
        pl.win = s.win[m];
        pl.tie = s.tie[m];
        pl.share = s.share[m];
        pl.equity = s.total > 0 ? s.share[m] / s.total : 0;
    }
    r.total = s.total;
    r.seconds = static_cast<double>(now - start) / 1e9;
    r.progress = progress;
    r.finished = finished;
    return r;
}

// Fisher-Yates with a generator that starts from the same four words on every run,
// so that a request always runs its units in the same order.
template <class T>
void shuffleUnits(std::vector<T>& units) {
    auto g = Xoshiro256::fromState({0x09F1FD9D03F0A9B4, 0x553274161BBF8475, 0x5D5BCA4696B343B3, 0x70D29B6C7D22528D});
    for (size_t p = 0; p + 1 < units.size(); ++p) {
        const auto x = static_cast<size_t>(g.below(units.size() - p));
        std::swap(units[p], units[p + x]);
    }
}

// True when players 1 and 2 have a pair of combinations without a shared card: without
// one, no deal exists and a run fails before any work.
inline bool anyPairOfFirstTwo(const Prepared& p) {
    for (CardMask a : p.liveMasks[0])
        for (CardMask b : p.liveMasks[1])
            if (!(a & b)) return true;
    return false;
}

struct ExactTotals {
    ExactSums sums;
    std::uint64_t done = 0;  // units completed and merged
    std::uint64_t units = 0;
    bool stopped = false;
    double progress() const { return units > 0 ? static_cast<double>(done) / static_cast<double>(units) : 0; }
};

inline constexpr std::uint64_t maxChunks = 4096;
// A chunk that is still at work after this long merges what it has, so that a long
// run keeps reporting however large its chunks are.
inline constexpr std::int64_t mergeInterval = progressInterval / 2;

// Runs the units in chunks. `makeWorker()` gives a fresh worker for one chunk, with
// zeroed `sums` and a `run(unit)` that returns false when the cancel flag stopped it
// inside the unit (its partial sums still count).
template <class Unit, class MakeWorker>
ExactTotals runChunks(const std::vector<Unit>& units, int np, const CancelToken* cancel,
                      const EquityProgress& progress, std::int64_t start, MakeWorker&& makeWorker) {
    const std::uint64_t n = units.size();
    const std::uint64_t chunks = std::min(n, maxChunks);
    ExactTotals shared;
    shared.units = n;
    std::mutex lock;
    std::int64_t lastReport = start;

    // Adds a chunk's sums and finished units to the totals and reports when due.
    auto merge = [&](const ExactSums& sums, std::uint64_t processed, bool stopped) {
        std::unique_lock guard(lock);
        shared.sums.add(sums, np);
        shared.done += processed;
        if (stopped) shared.stopped = true;
        const std::int64_t now = steadyNanoseconds();
        if (progress && now - lastReport > progressInterval && shared.done < n) {
            lastReport = now;
            const EquityResult partial = exactResult(shared.sums, np, start, now, shared.progress(), false);
            guard.unlock();
            progress(partial);
        }
    };

    parallelLoop(static_cast<std::int64_t>(chunks), [&](std::int64_t index) {
        const auto k = static_cast<std::uint64_t>(index);
        if (cancelled(cancel)) {
            // Stopped before its first unit: nothing to add, nothing to report.
            std::lock_guard guard(lock);
            shared.stopped = true;
            return;
        }
        auto worker = makeWorker();
        const std::uint64_t lo = k * n / chunks, hi = (k + 1) * n / chunks;
        std::uint64_t processed = 0;
        bool stopped = false;
        std::int64_t lastMerge = steadyNanoseconds();
        for (std::uint64_t u = lo; u < hi; ++u) {
            if (cancelled(cancel) || !worker.run(units[u])) {
                stopped = true;
                break;
            }
            ++processed;
            if (u + 1 == hi) break;
            if (const std::int64_t now = steadyNanoseconds(); now - lastMerge >= mergeInterval) {
                merge(worker.sums, processed, false);
                worker.sums = ExactSums{};
                processed = 0;
                lastMerge = now;
            }
        }
        merge(worker.sums, processed, stopped);
    });
    return shared;
}

}  // namespace brindmoor
