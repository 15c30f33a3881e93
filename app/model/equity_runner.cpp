#include "app/model/equity_runner.hpp"

#include <QThreadPool>

#include "core/equity.hpp"

namespace brindmoor {

ThreadPoolEquityRunner::ThreadPoolEquityRunner() : pool_(std::make_unique<QThreadPool>()) {
    // Stopped jobs may still be finishing their last unit while the next one starts.
    pool_->setMaxThreadCount(4);
}

ThreadPoolEquityRunner::~ThreadPoolEquityRunner() { pool_->waitForDone(); }

void ThreadPoolEquityRunner::start(EquityRequest request, std::shared_ptr<CancelToken> token,
                                   EquityProgress progress, Done done) {
    pool_->start([request = std::move(request), token = std::move(token), progress = std::move(progress),
                  done = std::move(done)] { done(Equity::run(request, token, progress)); });
}

}  // namespace brindmoor
