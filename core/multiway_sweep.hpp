#pragma once
// Exact equity by runouts for two to six players. For each completion of the board,
// every player's live combinations are evaluated once; then the deals of all players
// but the last are enumerated, and the last player's weight that loses to, ties with
// or beats each of them comes from running sums over its combinations in order of
// strength, with the combinations that share a card taken out card by card. Runouts
// that a renaming of suits turns into each other (keeping the board, the dead cards
// and every player's weights) are scored once and counted as often as they occur.
// The figures equal those of enumerating the deals one by one, up to the order of
// floating-point sums.

#include <cstdint>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"
#include "core/suit_symmetry.hpp"

namespace brindmoor {

// How the last player's weight below, at and above a deal's best hand is found: by
// checking its combinations one by one; by running sums over them in order of
// strength, per card; by bit sets of them in order of strength (at most 64 of them,
// of at most 4 distinct weights); or by whichever the cost model finds cheapest.
enum class MultiwayLeaf { cheaper, oneByOne, bySums, byBits };

// `cancel` may be null; `start` is the steady-clock time, in nanoseconds, at which the
// run began. `symmetry` is weightSymmetry(p) or a part of it.
Result<EquityResult, EquityError> runMultiwaySweep(const Prepared& p, const SuitBlocks& symmetry,
                                                   const CancelToken* cancel, const EquityProgress& progress,
                                                   std::int64_t start, MultiwayLeaf leaf = MultiwayLeaf::cheaper);

// The estimated cost of such a run, in the units of the method choice
// (core/exact_cost.hpp); a way of finding the last player's share that does not fit
// the run costs infinitely much.
double multiwaySweepCost(const Prepared& p, const SuitBlocks& symmetry, MultiwayLeaf leaf = MultiwayLeaf::cheaper);

}  // namespace brindmoor
