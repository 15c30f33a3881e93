#pragma once
// The solver window model's inner parts, shared by its source files: what the work of
// its queues holds of the model: a weak link that posts results back to the main
// thread while the model lives, the serial queue for the next slice, and the clock
// and processor count read there.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include <QMetaObject>

#include "app/solverwindow/solver_model.hpp"

namespace brindmoor {

struct SolverModel::Link {
    Link(SolverModel* m, WorkQueue* q, std::function<std::int64_t()> c, std::function<int()> p)
        : model(m), queue(q), clock(std::move(c)), processors(std::move(p)) {}

    // Cleared first thing when the model is destroyed; work that sees it cleared
    // posts nothing and computes nothing more.
    std::atomic<bool> alive{true};
    // The newest size preview; an older one waiting for the estimates queue is skipped.
    std::atomic<std::int64_t> latestSize{0};
    SolverModel* const model;
    WorkQueue* const queue;  // the model's serial queue: joined before the model goes
    const std::function<std::int64_t()> clock;
    const std::function<int()> processors;

    // Runs `deliver(model)` on the main thread, after the deliveries posted before it.
    // The delivery waits in a mailbox of the link's own, and a queued call on the model
    // (which carries nothing) makes the main thread take the mail. The call is posted
    // under the mailbox's lock, which the main thread takes before Qt frees the call:
    // so every hand-over between the threads goes through a standard mutex, which
    // thread checkers see. Qt drops the call with the model; the model joins its queues
    // before it goes, so no post races its destruction.
    void post(std::function<void(SolverModel&)> deliver) const {
        if (!alive.load()) return;
        std::lock_guard lock(mailLock);
        mail.push_back(std::move(deliver));
        if (wakePending) return;
        wakePending = true;
        QMetaObject::invokeMethod(model, "deliverMail", Qt::QueuedConnection);
    }

    // The deliveries posted so far, in order (main thread).
    std::deque<std::function<void(SolverModel&)>> takeMail() const {
        std::lock_guard lock(mailLock);
        wakePending = false;
        return std::exchange(mail, {});
    }

private:
    mutable std::mutex mailLock;
    mutable std::deque<std::function<void(SolverModel&)>> mail;
    mutable bool wakePending = false;
};

}  // namespace brindmoor
