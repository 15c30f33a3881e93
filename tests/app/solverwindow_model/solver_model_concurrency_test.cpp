// The solver window model on its real threads: moves, stops and continues while the
// slices run, and the model destroyed in the middle of a build or a solve. Run under
// ThreadSanitizer by `make tsan`.
#include <QDeadlineTimer>
#include <QThread>

#include "solver_model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Lets queued deliveries run until the condition holds; gives up after a long while
// so that a fault ends the test instead of hanging it.
template <class Condition>
bool waitFor(Condition condition) {
    QDeadlineTimer deadline(300'000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

class SolverModelConcurrency : public SolverModelTest {
protected:
    // A solver window model on its own threads, on a turn spot with a solve long
    // enough to be interrupted.
    SolverModel& openThreaded() {
        open();
        model->setRange(RangeText::parse("22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+").value(), 0);
        model->setRange(RangeText::parse("22+,A2s+,KTs+,QJs,AJo+,KQo").value(), 1);
        model->setBoardCards(Cards::parseList("Ks7d2c5h").value());
        solverModel.reset();
        auto s = std::make_unique<FakeScheduler>();
        solverScheduler = s.get();
        SolverModel::Services services;
        services.settings = settings.get();
        services.scheduler = std::move(s);
        services.processors = [] { return 2; };
        solverModel = std::make_unique<SolverModel>(*model, std::move(services));
        SolverModel& m = *solverModel;
        m.setAccuracyText("0");
        m.updateSize();
        solverScheduler->advance(SolverModel::previewDelayMs);
        EXPECT_TRUE(waitFor([&m] { return m.sizeKey().has_value(); }));
        EXPECT_TRUE(m.canSolve()) << m.size().text;
        return m;
    }
};

}  // namespace

TEST_F(SolverModelConcurrency, MovesStopAndMoreWhileSlicesRun) {
    SolverModel& s = openThreaded();
    s.solve();
    ASSERT_TRUE(waitFor([&s] { return s.view().has_value(); }));
    // Walk down and back up as fast as the read-outs allow, while the slices run.
    for (int i = 0; i < 200 && s.running(); ++i) {
        if (s.atPath() && s.view()->kind == SolverNode::Kind::action && s.path().size() < 3) {
            s.go(SolverStep::action(i % static_cast<int>(s.view()->actions.size())));
        } else {
            s.back(i % 2 == 0 ? 0 : static_cast<int>(s.path().size()) - 1);
        }
        s.setSelectedCell(i % 169);
        QCoreApplication::processEvents();
    }
    s.stop();
    ASSERT_TRUE(waitFor([&s] { return !s.running(); }));
    EXPECT_FALSE(s.stopping());
    EXPECT_FALSE(s.stopReason().empty());

    // The node shown gets its read-out once the solve has stopped.
    s.back(0);
    ASSERT_TRUE(waitFor([&s] { return s.atPath() && !s.valuesPending(); }));
    EXPECT_TRUE(s.values().has_value());

    if (s.canResume()) {
        const int before = s.iterations();
        s.resume();
        ASSERT_TRUE(waitFor([&s, before] { return s.iterations() > before || !s.running(); }));
        s.stop();
        ASSERT_TRUE(waitFor([&s] { return !s.running(); }));
    }
}

TEST_F(SolverModelConcurrency, DestroyedDuringTheBuild) {
    SolverModel& s = openThreaded();
    s.solve();
    solverModel.reset();  // joins the queue: nothing reaches the model afterwards
    QCoreApplication::processEvents();
}

TEST_F(SolverModelConcurrency, DestroyedWhileSlicesRunAndReadOutsWait) {
    SolverModel& s = openThreaded();
    s.solve();
    ASSERT_TRUE(waitFor([&s] { return s.iterations() > 0; }));
    if (s.atPath() && s.view() && s.view()->kind == SolverNode::Kind::action) s.go(SolverStep::action(0));
    s.back(0);
    solverModel.reset();
    QCoreApplication::processEvents();
}

TEST_F(SolverModelConcurrency, DestroyedWhilePreviewsWait) {
    SolverModel& s = openThreaded();
    for (int i = 0; i < 20; ++i) {
        s.setPotText(std::to_string(5 + i));
        s.updateSize();
        solverScheduler->advance(SolverModel::previewDelayMs);
    }
    solverModel.reset();
    QCoreApplication::processEvents();
}
