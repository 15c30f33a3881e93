#pragma once
// Monte Carlo sampling: eight workers deal random combinations in proportion to their
// weights, complete the board at random and score the showdown, until a fixed sample
// count, the standard-error target or the time limit.

#include <cstdint>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_request.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"

namespace brindmoor {

inline constexpr int monteCarloWorkers = 8;
inline constexpr std::int64_t monteCarloBatch = 16'384;
// The standard-error target cannot stop a run before this many samples.
inline constexpr std::int64_t monteCarloMinSamples = 200'000;
// A sample that needs more redeals than this means the ranges cannot be dealt together.
inline constexpr int monteCarloMaxRedeals = 100'000;

// Uses the request's `samples`, `seed`, `targetStdErr` and `timeLimit`. With a fixed
// sample count the figures depend only on the seed, never on the number of cores.
Result<EquityResult, EquityError> runMonteCarlo(const Prepared& p, const EquityRequest& req,
                                                const CancelToken* cancel, const EquityProgress& progress,
                                                std::int64_t start);

}  // namespace brindmoor
