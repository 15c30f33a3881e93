/*
 * Offers the solver's commands as menu items and matches their enabled state to the model. On a
 * watched change, refresh reads the model's state afresh, so no copy of it is kept here. The model
 * is held by reference and must outlive the menu.
 */
#include "app/shell/solver_menu.hpp"

#include <QAction>

#include "app/solverwindow/open_solver_button.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/views/model_watch.hpp"

namespace brindmoor {

SolverMenu::SolverMenu(SolverModel& model, std::function<void()> openSolver, QWidget* parent)
    : QMenu("Solver", parent), model_(model) {
    open_ = OpenSolverButton::menuItem(std::move(openSolver), this);
    addAction(open_);
    solve_ = addAction("Solve");
    solve_->setShortcutContext(Qt::ApplicationShortcut);
    connect(solve_, &QAction::triggered, this, [this] { model_.solve(); });
    stop_ = addAction("Stop the Solve");
    stop_->setShortcutContext(Qt::ApplicationShortcut);
    connect(stop_, &QAction::triggered, this, [this] { model_.stop(); });
    watchModel(model_, this, [this] { refresh(); }, &SolverModel::runningChanged, &SolverModel::stoppingChanged,
               &SolverModel::sizeChanged, &SolverModel::sizeKeyChanged, &SolverModel::setupKeyChanged);
    // Sets the first state, before any change has been signalled.
    refresh();
}

void SolverMenu::refresh() {
    solve_->setEnabled(model_.canSolve());
    stop_->setEnabled(model_.running() && !model_.stopping());
}

}  // namespace brindmoor
