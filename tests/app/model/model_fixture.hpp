#pragma once
// A main window model on a temporary settings file and pack folder, with time and
// background work in the test's hands.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

#include "app/model/app_model.hpp"

namespace brindmoor::testing {

// Time moves only when the test says so.
class FakeScheduler final : public Scheduler {
public:
    struct Entry {
        std::int64_t due;
        std::function<void()> task;
        bool cancelled = false;
    };

    std::unique_ptr<ScheduledTask> schedule(int delayMs, std::function<void()> task) override {
        auto entry = std::make_shared<Entry>(Entry{now + delayMs, std::move(task)});
        entries.push_back(entry);
        delays.push_back(delayMs);
        struct Handle final : ScheduledTask {
            std::weak_ptr<Entry> entry;
            void cancel() override {
                if (auto e = entry.lock()) e->cancelled = true;
            }
            ~Handle() override { cancel(); }
        };
        auto h = std::make_unique<Handle>();
        h->entry = entry;
        return h;
    }

    // Runs every task that falls due up to now + ms, in order of its time.
    void advance(std::int64_t ms) {
        const std::int64_t end = now + ms;
        for (;;) {
            std::shared_ptr<Entry> next;
            for (auto& e : entries)
                if (!e->cancelled && e->due <= end && (!next || e->due < next->due)) next = e;
            if (!next) break;
            now = next->due;
            next->cancelled = true;  // runs once
            next->task();
        }
        now = end;
    }

    std::int64_t now = 0;
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<int> delays;
};

// Records the jobs; the test delivers their reports and outcomes.
class FakeRunner final : public EquityRunner {
public:
    struct Job {
        EquityRequest request;
        std::shared_ptr<CancelToken> token;
        EquityProgress progress;
        Done done;
    };
    void start(EquityRequest request, std::shared_ptr<CancelToken> token, EquityProgress progress,
               Done done) override {
        jobs->push_back({std::move(request), std::move(token), std::move(progress), std::move(done)});
    }
    std::shared_ptr<std::vector<Job>> jobs = std::make_shared<std::vector<Job>>();
};

inline EquityResult resultFor(size_t players, bool finished, double total = 100) {
    EquityResult r;
    r.mode = EquityMode::exact;
    r.total = total;
    r.finished = finished;
    r.progress = finished ? 1 : 0.5;
    for (size_t i = 0; i < players; ++i) {
        PlayerEquity e;
        e.equity = 1.0 / static_cast<double>(players);
        e.share = total * e.equity;
        r.players.push_back(e);
    }
    return r;
}

// Lets queued deliveries run.
inline void deliver() { QCoreApplication::processEvents(); }

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
        settings = std::make_unique<QSettings>(dir.path() + "/settings.ini", QSettings::IniFormat);
    }
    void TearDown() override {
        model.reset();
        qunsetenv("BRINDMOOR_RANGES");
    }

    // The services of a new model, with a fake clock and runner the test drives.
    AppModelServices services() {
        auto s = std::make_unique<FakeScheduler>();
        auto r = std::make_unique<FakeRunner>();
        scheduler = s.get();
        jobs = r->jobs;
        AppModelServices out;
        out.settings = settings.get();
        out.scheduler = std::move(s);
        out.runner = std::move(r);
        return out;
    }

    // A new model on the same settings file; the previous one goes first.
    AppModel& open() {
        model.reset();
        settings->sync();
        model = std::make_unique<AppModel>(services());
        return *model;
    }

    // Opens the model and lets its start-up calculation begin.
    AppModel& started() {
        open();
        scheduler->advance(0);
        return *model;
    }

    FakeRunner::Job& lastJob() { return jobs->back(); }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AppModel> model;
    FakeScheduler* scheduler = nullptr;
    std::shared_ptr<std::vector<FakeRunner::Job>> jobs;
};

}  // namespace brindmoor::testing
