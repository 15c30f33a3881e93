#include "app/model/scheduler.hpp"

#include <QTimer>

namespace brindmoor {

namespace {

class TimerTask final : public ScheduledTask {
public:
    TimerTask(int delayMs, std::function<void()> task) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(task));
        timer_->start(delayMs);
    }
    // The handle may be dropped from inside the task itself, so the timer goes later.
    ~TimerTask() override {
        timer_->stop();
        timer_->deleteLater();
    }
    void cancel() override { timer_->stop(); }

private:
    QTimer* timer_;
};

}  // namespace

std::unique_ptr<ScheduledTask> TimerScheduler::schedule(int delayMs, std::function<void()> task) {
    return std::make_unique<TimerTask>(delayMs, std::move(task));
}

}  // namespace brindmoor
