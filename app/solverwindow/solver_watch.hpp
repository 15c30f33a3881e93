#pragma once
// How a view of the solver window follows its model: like watchModel, its refresh runs
// once after every batch of model signals in which a field it reads changed; but while
// a solve runs, a batch that brings only the progress of the slices (the node's
// read-out, the values, the counts and the time) is drawn at most every 150 ms. The
// slices publish 20 times a second, and the main thread's drawing takes a processor
// from the solve's threads, which all wait for the slowest of them.

#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

#include "app/solverwindow/solver_model.hpp"

namespace brindmoor {

namespace detail {

inline bool progressOnly(void (SolverModel::*field)()) {
    return field == &SolverModel::viewChanged || field == &SolverModel::valuesChanged ||
           field == &SolverModel::valuesPendingChanged || field == &SolverModel::iterationsChanged ||
           field == &SolverModel::exploitabilityChanged || field == &SolverModel::secondsChanged;
}

}  // namespace detail

inline constexpr int solverRedrawMs = 150;

template <class... Signal>
void watchSolver(SolverModel& model, QObject* view, std::function<void()> refresh, Signal... fields) {
    struct State {
        bool dirty = false;
        bool structural = false;
        QTimer timer;
    };
    auto state = std::make_shared<State>();
    state->timer.setSingleShot(true);
    QObject::connect(&state->timer, &QTimer::timeout, view, [state, refresh] {
        if (!state->dirty) return;
        state->dirty = false;
        refresh();
    });
    (QObject::connect(&model, fields, view,
                      [state, progress = detail::progressOnly(fields)] {
                          state->dirty = true;
                          if (!progress) state->structural = true;
                      }),
     ...);
    QObject::connect(&model, &SolverModel::modelChanged, view, [state, &model, refresh] {
        if (!state->dirty) return;
        if (state->structural || !model.running()) {
            state->timer.stop();
            state->dirty = false;
            state->structural = false;
            refresh();
        } else if (!state->timer.isActive()) {
            state->timer.start(solverRedrawMs);
        }
    });
}

}  // namespace brindmoor
