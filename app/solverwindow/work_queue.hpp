#pragma once
// Work for a thread other than the main thread: blocks run one at a time, in the
// order they were posted. The solver window runs every engine operation on one
// queue and its size estimates on another. Injected into the solver window model so
// that tests run the blocks themselves.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brindmoor {

class WorkQueue {
public:
    virtual ~WorkQueue() = default;
    // Queues a block and returns at once; any thread may post.
    virtual void post(std::function<void()> block) = 0;
};

// One plain thread of its own. Destroying the queue drops the blocks that have not
// started, waits for the one that runs and joins the thread; a block posted from then
// on is dropped too.
class SerialWorkQueue final : public WorkQueue {
public:
    SerialWorkQueue();
    ~SerialWorkQueue() override;
    SerialWorkQueue(const SerialWorkQueue&) = delete;
    SerialWorkQueue& operator=(const SerialWorkQueue&) = delete;

    void post(std::function<void()> block) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> blocks_;
    bool closed_ = false;
    std::thread thread_;
};

}  // namespace brindmoor
