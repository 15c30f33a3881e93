#pragma once
// Main-thread tasks that run after a delay and can be cancelled: the debounce of
// automatic calculations. Injected into the models so that tests drive time.

#include <functional>
#include <memory>

namespace brindmoor {

// A scheduled task. Cancelling it, or destroying the handle, means it never runs.
class ScheduledTask {
public:
    virtual ~ScheduledTask() = default;
    virtual void cancel() = 0;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `task` on the main thread after `delayMs` milliseconds; with 0 it still runs
    // later, when the event loop takes it up, never inside this call.
    virtual std::unique_ptr<ScheduledTask> schedule(int delayMs, std::function<void()> task) = 0;
};

// The event loop's single-shot timers.
class TimerScheduler final : public Scheduler {
public:
    std::unique_ptr<ScheduledTask> schedule(int delayMs, std::function<void()> task) override;
};

}  // namespace brindmoor
