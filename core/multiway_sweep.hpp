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
// checking its combinations one by one, by running sums, or by whichever of the two
// the cost model finds cheaper.
enum class MultiwayLeaf { cheaper, oneByOne, bySums };

// `cancel` may be null; `start` is the steady-clock time, in nanoseconds, at which the
// run began. `symmetry` is weightSymmetry(p) or a part of it.
Result<EquityResult, EquityError> runMultiwaySweep(const Prepared& p, const SuitBlocks& symmetry,
                                                   const CancelToken* cancel, const EquityProgress& progress,
                                                   std::int64_t start, MultiwayLeaf leaf = MultiwayLeaf::cheaper);

// The estimated cost of such a run, in the units of the method choice (core/exact_cost.hpp).
double multiwaySweepCost(const Prepared& p, const SuitBlocks& symmetry);

}  // namespace brindmoor
