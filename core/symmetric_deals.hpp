#pragma once
// Exact equity by classes of deals. Renaming the suits of a deal (keeping the board
// and the dead cards) gives the same showdown on the renamed runouts, so the deals
// fall into classes whose members win, tie and lose on equally many runouts. One deal
// of each class is enumerated over every runout, and its integer counts are added
// for every member of the class with that member's own weight product, so that any
// weights, also weights that differ between suits, give exactly the figures of
// enumerating every deal.

#include <cstdint>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"

namespace brindmoor {

// `cancel` may be null; `start` is the steady-clock time, in nanoseconds, at which the
// run began.
Result<EquityResult, EquityError> runSymmetricDeals(const Prepared& p, const CancelToken* cancel,
                                                    const EquityProgress& progress, std::int64_t start);

// The estimated cost of such a run, in the units of the method choice (core/exact_cost.hpp).
double symmetricDealsCost(const Prepared& p);

}  // namespace brindmoor
