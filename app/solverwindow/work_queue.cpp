/*
 * Blocks pass through one mutex-guarded deque to a single thread, which sleeps while it is empty
 * and stops once closed.
 */
#include "app/solverwindow/work_queue.hpp"

namespace brindmoor {

// The thread is the last member declared, so everything run() uses exists before it starts.
SerialWorkQueue::SerialWorkQueue() : thread_([this] { run(); }) {}

SerialWorkQueue::~SerialWorkQueue() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(blocks_);
    }
    wake_.notify_all();
    thread_.join();
    // The dropped blocks go here, outside the lock: they may hold the last reference
    // to something large.
}

void SerialWorkQueue::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

void SerialWorkQueue::run() {
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || !blocks_.empty(); });
            // Tested before taking a block: closing has emptied the deque, so front() would have
            // no element.
            if (closed_) return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        // Runs without the lock, so a block may itself post.
        block();
    }
}

}  // namespace brindmoor
