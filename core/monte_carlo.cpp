/*
 * Estimates equities by dealing random showdowns on several workers. Each worker has its own
 * generator and counts a batch privately, then merges it into shared totals under a lock, where
 * the stop test and progress reports are also made. Per-player drawing tables are built before the
 * workers start and only read afterwards. The final result is read once the parallel loop has
 * returned.
 */
#include "core/monte_carlo.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "core/evaluator.hpp"
#include "core/parallel_loop.hpp"
#include "core/steady_time.hpp"
#include "core/xoshiro256.hpp"

namespace brindmoor {

namespace {

// One player's drawing table: picks a live combination in proportion to its weight.
struct Sampler {
    // Entry i of `masks` and of `cumulative` describe the same combination, so both must keep the
    // order of the input.
    std::vector<CardMask> masks;
    bool uniform = true;            // every live weight equals the first one
    std::vector<double> cumulative; // entry i: the sum of weights 0 .. i
    double total = 0;

    Sampler(const std::vector<CardMask>& m, const std::vector<double>& weights) : masks(m) {
        cumulative.reserve(weights.size());
        for (double w : weights) {
            total += w;
            cumulative.push_back(total);
            if (w != weights.front()) uniform = false;
        }
    }

    // Turns a 64-bit random number into an index; needs at least one combination. Unequal weights
    // use the top 53 bits as a fraction below 1, scaled by the total, and search for the first
    // running sum above it. With weights 1 and 0.5 the sums are 1 and 1.5, so a draw of 1.2 gives
    // index 1.
    size_t pick(std::uint64_t v) const {
        if (uniform) return static_cast<size_t>(mulHigh(v, masks.size()));
        const double u = static_cast<double>(v >> 11) * 0x1.0p-53 * total;
        size_t lo = 0, hi = cumulative.size() - 1;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (cumulative[mid] > u) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }
};

// Per player: wins, ties, sixtieths of pots won and their squares.
struct Counts {
    // Sixty divides evenly by 1 to 6 winners, so shares stay whole numbers and the totals do not
    // depend on the order in which batches are merged.
    std::array<std::int64_t, 6> wins{}, ties{}, share60{}, sq{};
};

// Guarded by `Run::lock` while workers run.
struct Shared {
    Counts counts;
    std::int64_t n = 0;
    std::int64_t lastReport = 0;
};

struct Figures {
    std::vector<PlayerEquity> players;
    double maxSe = 0;
};

// The standard error comes from the mean and mean square of the pot shares. A player who wins half
// of 10,000 pots outright has mean 0.5, mean square 0.5 and variance 0.25, so an error of 0.005.
// Rounding could push the variance just below zero, hence the clamp before the root.
Figures figures(const Shared& s, int np) {
    Figures f;
    const double n = static_cast<double>(std::max<std::int64_t>(s.n, 1));
    for (size_t m = 0; m < static_cast<size_t>(np); ++m) {
        const double mean = static_cast<double>(s.counts.share60[m]) / 60 / n;
        const double meanSq = static_cast<double>(s.counts.sq[m]) / 3600 / n;
        const double se = std::sqrt(std::max(meanSq - mean * mean, 0.0) / n);
        f.players.push_back({static_cast<double>(s.counts.wins[m]), static_cast<double>(s.counts.ties[m]),
                             static_cast<double>(s.counts.share60[m]) / 60, mean, se});
        f.maxSe = std::max(f.maxSe, se);
    }
    return f;
}

struct Run {
    const Prepared& p;
    const EquityRequest& req;
    const CancelToken* cancel;
    const EquityProgress& progress;
    std::int64_t start;
    std::vector<Sampler> samplers;
    std::mutex lock;
    Shared shared;
    // Ends runs without a fixed sample count; `cannotDeal` ends either kind.
    std::atomic<bool> stop{false};
    std::atomic<bool> cannotDeal{false};

    double elapsed(std::int64_t now) const { return static_cast<double>(now - start) / 1e9; }

    // Error shrinks with the root of the sample count, so the samples needed are n times the
    // squared ratio of error to target. At 250,000 samples with twice the target error that is
    // 1,000,000, or 0.25 done. The share of time used counts instead when it is larger. Reads
    // `shared`, so the lock must be held while workers run.
    double progressValue(const Figures& f, std::int64_t now) const {
        const auto n = static_cast<double>(shared.n);
        if (req.samples) return n / static_cast<double>(std::max<std::int64_t>(*req.samples, 1));
        const double x = f.maxSe > 0 ? n * (f.maxSe / req.targetStdErr) * (f.maxSe / req.targetStdErr) : n;
        return std::min(1.0, std::max(n / std::max(static_cast<double>(monteCarloMinSamples), x),
                                      elapsed(now) / req.timeLimit));
    }

    EquityResult result(std::int64_t now, bool finished) const {
        Figures f = figures(shared, p.np);
        EquityResult r;
        r.mode = EquityMode::mc;
        r.total = static_cast<double>(shared.n);
        r.seconds = elapsed(now);
        r.progress = progressValue(f, now);
        r.finished = finished;
        r.stderr_ = f.maxSe;
        r.players = std::move(f.players);
        return r;
    }

    // Draws `count` samples into `c`; false when a sample could not be dealt.
    bool drawBatch(Xoshiro256& g, std::int64_t count, Counts& c) const {
        const int np = p.np;
        std::array<CardMask, 6> holes{};
        std::array<std::uint32_t, 6> vals{};
        for (std::int64_t s = 0; s < count; ++s) {
            CardMask used = 0;
            for (int redeals = 0;;) {
                used = p.usedMask;
                int m = 0;
                for (; m < np; ++m) {
                    const Sampler& sm = samplers[static_cast<size_t>(m)];
                    const CardMask hole = sm.masks[sm.pick(g.next())];
                    // A clash throws away every hand of the deal, not just this one. Redrawing
                    // only the clashing hand would skew the odds of the hands dealt before it.
                    if (hole & used) break;
                    holes[static_cast<size_t>(m)] = hole;
                    used |= hole;
                }
                if (m == np) break;
                if (redeals == monteCarloMaxRedeals) return false;
                ++redeals;
            }
            CardMask board = p.boardMask;
            for (int k = 0; k < p.toDeal; ++k) {
                CardMask b;
                // Cards already dealt are drawn again, which leaves each free card equally likely.
                do b = Cards::bit(static_cast<CardId>(mulHigh(g.next(), 52)));
                while (b & used);
                used |= b;
                board |= b;
            }
            std::uint32_t best = 0;
            int ties = 0;
            for (int m = 0; m < np; ++m) {
                const std::uint32_t v = evaluate(board | holes[static_cast<size_t>(m)]);
                vals[static_cast<size_t>(m)] = v;
                if (v > best) {
                    best = v;
                    ties = 1;
                } else if (v == best) {
                    ++ties;
                }
            }
            // Three winners get 20 sixtieths each, adding 400 to their squares. The first player
            // evaluated makes `ties` at least 1, so the division is defined.
            const std::int64_t part = 60 / ties;
            for (size_t m = 0; m < static_cast<size_t>(np); ++m) {
                if (vals[m] != best) continue;
                if (ties == 1) ++c.wins[m];
                else ++c.ties[m];
                c.share60[m] += part;
                c.sq[m] += part * part;
            }
        }
        return true;
    }

    void worker(int k) {
        // Each worker's seed depends only on the request and its index, not on the thread that
        // runs it.
        Xoshiro256 g(req.seed + static_cast<std::uint64_t>(k) * Xoshiro256::golden);
        std::int64_t quota = std::numeric_limits<std::int64_t>::max();
        // The remainder goes to the first workers: 100,003 samples give workers 0 to 2 12,501 each
        // and the rest 12,500.
        if (req.samples) quota = *req.samples / monteCarloWorkers + (k < *req.samples % monteCarloWorkers ? 1 : 0);
        std::int64_t own = 0;
        while (own < quota) {
            if (cancelled(cancel) || cannotDeal.load(std::memory_order_relaxed)) return;
            // A fixed count ignores `stop`, so its quota is dealt in full unless cancelled or
            // undealable.
            if (!req.samples && stop.load(std::memory_order_relaxed)) return;
            const std::int64_t size = std::min(quota - own, monteCarloBatch);
            Counts c;
            if (!drawBatch(g, size, c)) {
                // The unfinished batch is dropped, never merged.
                cannotDeal.store(true, std::memory_order_relaxed);
                stop.store(true, std::memory_order_relaxed);
                return;
            }
            own += size;
            std::unique_lock guard(lock);
            for (size_t m = 0; m < static_cast<size_t>(p.np); ++m) {
                shared.counts.wins[m] += c.wins[m];
                shared.counts.ties[m] += c.ties[m];
                shared.counts.share60[m] += c.share60[m];
                shared.counts.sq[m] += c.sq[m];
            }
            shared.n += size;
            const std::int64_t now = steadyNanoseconds();
            if (!req.samples) {
                const double maxSe = figures(shared, p.np).maxSe;
                // The time limit applies even below the minimum sample count; the error target
                // does not.
                if (elapsed(now) >= req.timeLimit || (shared.n >= monteCarloMinSamples && maxSe <= req.targetStdErr))
                    stop.store(true, std::memory_order_relaxed);
            }
            if (progress && now - shared.lastReport > progressInterval) {
                shared.lastReport = now;
                const EquityResult partial = result(now, false);
                // The snapshot is taken under the lock but delivered outside it, so a slow
                // callback does not hold up merging. Callbacks come from worker threads and may
                // overlap.
                guard.unlock();
                progress(partial);
            }
        }
    }
};

}  // namespace

Result<EquityResult, EquityError> runMonteCarlo(const Prepared& p, const EquityRequest& req,
                                                const CancelToken* cancel, const EquityProgress& progress,
                                                std::int64_t start) {
    // Initialised by position, so the values must follow the field order of `Run`.
    Run run{p, req, cancel, progress, start, {}, {}, {}, {}, {}};
    for (int m = 0; m < p.np; ++m)
        run.samplers.emplace_back(p.liveMasks[static_cast<size_t>(m)], p.liveWeights[static_cast<size_t>(m)]);
    run.shared.lastReport = start;
    parallelLoop(monteCarloWorkers, [&](std::int64_t k) { run.worker(static_cast<int>(k)); });

    if (run.cannotDeal.load()) return fail(EquityError::cannotDeal());
    // A cancelled run with no samples is not an error; it returns zero counts marked unfinished.
    if (run.shared.n == 0 && !cancelled(cancel)) return fail(EquityError::cannotDeal());
    return run.result(steadyNanoseconds(), !cancelled(cancel));
}

}  // namespace brindmoor
