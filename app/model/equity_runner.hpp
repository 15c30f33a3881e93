#pragma once
// Runs equity jobs off the main thread. Injected into the main window model so that
// tests decide when reports, results and failures arrive.

#include <functional>
#include <memory>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_request.hpp"
#include "core/equity_result.hpp"
#include "core/result.hpp"

class QThreadPool;

namespace brindmoor {

class EquityRunner {
public:
    using Done = std::function<void(const Result<EquityResult, EquityError>&)>;
    virtual ~EquityRunner() = default;
    // Starts one job and returns at once. `progress` and `done` are called on a
    // background thread: partial results, then exactly one final outcome.
    virtual void start(EquityRequest request, std::shared_ptr<CancelToken> token,
                       EquityProgress progress, Done done) = 0;
};

// Each job runs the equity engine as one task of a thread pool of its own. The
// destructor waits for the jobs, so set their tokens first.
class ThreadPoolEquityRunner final : public EquityRunner {
public:
    ThreadPoolEquityRunner();
    ~ThreadPoolEquityRunner() override;
    void start(EquityRequest request, std::shared_ptr<CancelToken> token, EquityProgress progress,
               Done done) override;

private:
    std::unique_ptr<QThreadPool> pool_;
};

}  // namespace brindmoor
