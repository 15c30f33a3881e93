#pragma once
// For the programs that drive the application's views: a scheduler that never runs
// anything, so that the main window's calculations never start and only what the
// program measures runs.

#include <functional>
#include <memory>

#include "app/model/scheduler.hpp"

namespace brindmoor::bench {

class NoScheduler final : public Scheduler {
public:
    std::unique_ptr<ScheduledTask> schedule(int, std::function<void()>) override { return nullptr; }
};

}  // namespace brindmoor::bench
