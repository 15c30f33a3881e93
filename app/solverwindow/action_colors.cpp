/*
 * Converts solver colours to QColor through the theme, one for one and in the order in which
 * SolverColors gives them.
 */
#include "app/solverwindow/action_colors.hpp"

#include "app/theme/theme.hpp"

namespace brindmoor::ActionColors {

QColor color(const SolverColor& c) { return Theme::rgb(c.red, c.green, c.blue); }

std::vector<QColor> of(const std::vector<SolverAction>& actions) {
    std::vector<QColor> out;
    for (const SolverColor& c : SolverColors::colors(actions)) out.push_back(color(c));
    return out;
}

}  // namespace brindmoor::ActionColors
