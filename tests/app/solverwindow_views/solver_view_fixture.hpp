#pragma once
// The solver window's views on a solver window model whose queues the test runs
// (the model tests' fixture), shown on the offscreen platform.

#include <QApplication>
#include <QTest>

#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_window.hpp"
#include "app/solverwindow_model/solver_model_fixture.hpp"
#include "app/window_wait.hpp"

namespace brindmoor::testing {

inline void click(QWidget* w, QPoint at = {}) { QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at); }

class SolverViewTest : public SolverModelTest {
protected:
    void TearDown() override {
        window.reset();
        SolverModelTest::TearDown();
    }

    // The window on the model, shown; its setup panel starts a size preview.
    SolverWindow& show(SolverModel& s) {
        window = std::make_unique<SolverWindow>(s);
        window->show();
        return *window;
    }
    // The window on the model, shown, its spot solved with a click on Solve.
    SolverWindow& showSolved(SolverModel& s) {
        SolverWindow& w = show(s);
        finishPreview();
        click(w.setupPanel()->solveButton());
        runQueue();
        return w;
    }
    // Finishes the preview that the setup panel started.
    void finishPreview() {
        solverScheduler->advance(SolverModel::previewDelayMs);
        while (runOne(*estimates)) {
        }
        deliver();
    }
    // Lets posted deliveries and deferred deletions run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<SolverWindow> window;
};

}  // namespace brindmoor::testing
