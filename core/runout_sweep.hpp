#pragma once
// Exact equity for two players by runouts: for each completion of the board, both
// players' live combinations are evaluated once and ordered by strength, and one
// sweep over the two ordered lists gives, for every pair of card-disjoint
// combinations, win, tie or loss weighted by the product of their weights. Pairs
// that share a card are taken out with per-card weight sums. The figures equal those
// of enumerating the pairs one by one, up to the order of floating-point sums.

#include <cstdint>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"
#include "core/suit_symmetry.hpp"

namespace brindmoor {

// `p` has two players. `cancel` may be null; `start` is the steady-clock time, in
// nanoseconds, at which the run began. Runouts that one of the `symmetry` renamings
// turns into each other are scored once and counted as often as they occur;
// `symmetry` is weightSymmetry(p) or a part of it.
Result<EquityResult, EquityError> runRunoutSweep(const Prepared& p, const SuitBlocks& symmetry,
                                                 const CancelToken* cancel, const EquityProgress& progress,
                                                 std::int64_t start);

// The estimated cost of such a run, in the units of the method choice (core/exact_cost.hpp).
double runoutSweepCost(const Prepared& p, const SuitBlocks& symmetry);

}  // namespace brindmoor
