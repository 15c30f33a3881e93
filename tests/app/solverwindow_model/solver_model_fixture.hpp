#pragma once
// A solver window model on a main window model with a temporary settings file, with
// its queues, its preview wait, its clock and the machine's memory in the test's
// hands: blocks run on the test's thread when the test says so.

#include <atomic>
#include <deque>

#include "app/model/model_fixture.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "core/range_text.hpp"

namespace brindmoor::testing {

using Blocks = std::deque<std::function<void()>>;

class FakeQueue final : public WorkQueue {
public:
    void post(std::function<void()> block) override { blocks->push_back(std::move(block)); }
    std::shared_ptr<Blocks> blocks = std::make_shared<Blocks>();
};

// Each reading returns `now` and then moves it on by `tick`.
struct FakeClock {
    std::atomic<std::int64_t> now{0};
    std::atomic<std::int64_t> tick{0};
    std::int64_t read() { return now.fetch_add(tick.load()); }
};

inline constexpr std::int64_t second = 1'000'000'000;

class SolverModelTest : public ModelTest {
protected:
    void TearDown() override {
        solverModel.reset();
        ModelTest::TearDown();
    }

    // The main window model with two players' ranges and a board, then a new solver
    // window model on it.
    SolverModel& openSolver(const char* board = "Ks7d2c5h9s", const char* oop = "AA,KK,77,AKs",
                            const char* ip = "QQ,JJ,AQs,KQs") {
        if (!model) {
            open();
            model->setRange(RangeText::parse(oop).value(), 0);
            model->setRange(RangeText::parse(ip).value(), 1);
            model->setBoardCards(Cards::parseList(board).value());
        }
        return reopenSolver();
    }

    SolverModel& reopenSolver() {
        solverModel.reset();
        settings->sync();
        solverModel = std::make_unique<SolverModel>(*model, solverServices());
        return *solverModel;
    }

    // Services on the settings file whose queues, preview wait, clock and memory are
    // the test's; a new model takes them, and the test's handles then lead to it.
    SolverModel::Services solverServices() {
        auto s = std::make_unique<FakeScheduler>();
        auto q = std::make_unique<FakeQueue>();
        auto e = std::make_unique<FakeQueue>();
        solverScheduler = s.get();
        queue = q->blocks;
        estimates = e->blocks;
        SolverModel::Services services;
        services.settings = settings.get();
        services.scheduler = std::move(s);
        services.queue = std::move(q);
        services.estimates = std::move(e);
        services.clock = [c = clock] { return c->read(); };
        services.physicalMemory = [m = memory] { return *m; };
        services.processors = [] { return 1; };
        return services;
    }

    // Runs one block of a queue; false when it was empty.
    static bool runOne(Blocks& blocks) {
        if (blocks.empty()) return false;
        auto block = std::move(blocks.front());
        blocks.pop_front();
        block();
        return true;
    }
    // Runs the solver queue until it is empty (a solve's slices until it ends), then
    // delivers what they posted.
    void runQueue() {
        while (runOne(*queue)) {
        }
        deliver();
    }
    // A finished size preview of the current setup.
    void preview(SolverModel& s) {
        s.updateSize();
        solverScheduler->advance(SolverModel::previewDelayMs);
        while (runOne(*estimates)) {
        }
        deliver();
    }
    // A solve of the current setup, run to its end.
    void solveToEnd(SolverModel& s) {
        preview(s);
        ASSERT_TRUE(s.canSolve()) << s.size().text;
        s.solve();
        runQueue();
        ASSERT_FALSE(s.running());
    }

    std::unique_ptr<SolverModel> solverModel;
    FakeScheduler* solverScheduler = nullptr;
    std::shared_ptr<Blocks> queue, estimates;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<double> memory = std::make_shared<double>(64.0 * (1ull << 30));
};

}  // namespace brindmoor::testing
