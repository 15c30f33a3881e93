#pragma once
// The Solver menu: Open Solver (Ctrl+Shift+S), then "Solve", enabled while the setup
// of the solver window can be solved, and "Stop the Solve", enabled while a solve runs
// and no stop was asked for. Its items work from both windows.

#include <functional>

#include <QMenu>

class QAction;

namespace brindmoor {

class SolverModel;

class SolverMenu : public QMenu {
public:
    SolverMenu(SolverModel& model, std::function<void()> openSolver, QWidget* parent = nullptr);

    QAction* openAction() const { return open_; }
    QAction* solveAction() const { return solve_; }
    QAction* stopAction() const { return stop_; }

private:
    void refresh();

    SolverModel& model_;
    QAction* open_;
    QAction* solve_;
    QAction* stop_;
};

}  // namespace brindmoor
