#pragma once
// The action colours of a node (SolverColors) as the views paint them.

#include <vector>

#include <QColor>

#include "app/solverwindow/solver_colors.hpp"

namespace brindmoor::ActionColors {

QColor color(const SolverColor& c);
// One colour per action, in the same order.
std::vector<QColor> of(const std::vector<SolverAction>& actions);

}  // namespace brindmoor::ActionColors
