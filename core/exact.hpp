#pragma once
// Exact enumeration: every way to deal the players' live combinations without shared
// cards, and every completion of the board, each deal weighted by the product of its
// combinations' weights.

#include <cstdint>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"

namespace brindmoor {

// `cancel` may be null; `start` is the steady-clock time, in nanoseconds, at which the
// run began. A stopped run returns its partial figures with `finished` false. Two
// players are enumerated by runouts (core/runout_sweep.hpp), three to six by deals.
Result<EquityResult, EquityError> runExact(const Prepared& p, const CancelToken* cancel,
                                           const EquityProgress& progress, std::int64_t start);

// The same for weights whose largest is 1 for every player: runExact() brings any
// weights to that form first, so that tiny weights cannot underflow.
Result<EquityResult, EquityError> runExactScaled(const Prepared& p, const CancelToken* cancel,
                                                 const EquityProgress& progress, std::int64_t start);

// Enumerates deals: every compatible pair of combinations of players 1 and 2 is a
// unit of work, the later players are dealt inside it, and every runout of every deal
// is scored. The method for three to six players; for two it is the plain
// pair-by-pair reference that the tests hold the runout sweep to.
Result<EquityResult, EquityError> runExactByDeals(const Prepared& p, const CancelToken* cancel,
                                                  const EquityProgress& progress, std::int64_t start);

// Calls `scorer.score(mask)` once for each k-card subset of the first n deck cards,
// with base OR those cards (k = 0 scores base alone once). Only subsets whose first
// deck position is first, first + step, first + 2 * step ... are visited, so that the
// runouts of one deal can be shared out among `step` pieces of work. `stop()` is asked
// before each first position; once it says true the walk ends.
template <class Scorer, class Stop>
inline void forEachRunout(Scorer& s, std::uint64_t base, const std::uint64_t* deck, int n, int k, int first, int step,
                          Stop&& stop) {
    switch (k) {
    case 0:
        if (first == 0) s.score(base);
        return;
    case 1:
        for (int a = first; a < n; a += step) s.score(base | deck[a]);
        return;
    case 2:
        for (int a = first; a < n - 1 && !stop(); a += step) {
            const auto ma = base | deck[a];
            for (int b = a + 1; b < n; ++b) s.score(ma | deck[b]);
        }
        return;
    case 3:
        for (int a = first; a < n - 2 && !stop(); a += step) {
            const auto ma = base | deck[a];
            for (int b = a + 1; b < n - 1; ++b) {
                const auto mb = ma | deck[b];
                for (int c = b + 1; c < n; ++c) s.score(mb | deck[c]);
            }
        }
        return;
    case 4:
        for (int a = first; a < n - 3 && !stop(); a += step) {
            const auto ma = base | deck[a];
            for (int b = a + 1; b < n - 2; ++b) {
                const auto mb = ma | deck[b];
                for (int c = b + 1; c < n - 1; ++c) {
                    const auto mc = mb | deck[c];
                    for (int d = c + 1; d < n; ++d) s.score(mc | deck[d]);
                }
            }
        }
        return;
    case 5:
        for (int a = first; a < n - 4 && !stop(); a += step) {
            const auto ma = base | deck[a];
            for (int b = a + 1; b < n - 3; ++b) {
                const auto mb = ma | deck[b];
                for (int c = b + 1; c < n - 2; ++c) {
                    const auto mc = mb | deck[c];
                    for (int d = c + 1; d < n - 1; ++d) {
                        const auto md = mc | deck[d];
                        for (int e = d + 1; e < n; ++e) s.score(md | deck[e]);
                    }
                }
            }
        }
        return;
    default:
        return;
    }
}

}  // namespace brindmoor
