#pragma once
// The front door of the equity engine: checks a request, finds each player's live
// combinations, estimates the work and runs exact enumeration or Monte Carlo sampling.

#include <memory>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_request.hpp"
#include "core/equity_result.hpp"
#include "core/prepared.hpp"
#include "core/result.hpp"

namespace brindmoor::Equity {

// The largest work estimate, in evaluations, that mode exact accepts.
inline constexpr double exactLimit = 5.4e11;
// Evaluations per second assumed when telling how long a refused exact run would take.
inline constexpr double evaluationsPerSecond = 9e8;

// The checks and the work estimate, without running anything: the first failing
// check's error, else the prepared request.
Result<Prepared, EquityError> prepare(const EquityRequest& request);

// Runs the request on the calling thread plus the worker pool, blocking until the
// end. A set token stops the run; it then returns its partial figures with
// `finished` false. Progress reports arrive on worker threads, at most every 100 ms
// and never after this returns.
Result<EquityResult, EquityError> run(const EquityRequest& request,
                                      const std::shared_ptr<CancelToken>& cancel = nullptr,
                                      const EquityProgress& progress = nullptr);

// The binomial coefficient n over k as a double, rounded to the nearest integer.
double choose(int n, int k);

}  // namespace brindmoor::Equity
