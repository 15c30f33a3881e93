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

// The ways of computing an exact run. Each gives the figures of enumerating every deal
// and every runout one by one, up to the order of floating-point sums.
enum class ExactMethod {
    runoutSweep,     // two players: per runout, both players' combinations ordered by strength
    multiwaySweep,   // per runout, every live combination evaluated once; deals of all but the last player
    symmetricDeals,  // one deal of each class of suit-renamed deals, over every runout
    byDeals,         // every deal over every runout
};

// `cancel` may be null; `start` is the steady-clock time, in nanoseconds, at which the
// run began. A stopped run returns its partial figures with `finished` false. The
// method is the one with the smallest estimated cost for the run's shape.
Result<EquityResult, EquityError> runExact(const Prepared& p, const CancelToken* cancel,
                                           const EquityProgress& progress, std::int64_t start);

// The same with a given method, for weights of any scale.
Result<EquityResult, EquityError> runExactWith(ExactMethod method, const Prepared& p, const CancelToken* cancel,
                                               const EquityProgress& progress, std::int64_t start);

// The method with the smallest estimated cost; a method that cannot serve the
// request (the runout sweep for more than two players) is never chosen.
ExactMethod chooseExactMethod(const Prepared& p);

// Estimated cost of each method, in the units of core/exact_cost.hpp.
double exactMethodCost(ExactMethod method, const Prepared& p);

// Enumerates deals: every compatible pair of combinations of players 1 and 2 is a
// unit of work, the later players are dealt inside it, and every runout of every deal
// is scored. The plain pair-by-pair reference that the tests hold the other methods
// to, and the method of shapes that none of the others serves better.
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
