#pragma once
// The colour of each action of a node, the same in the action buttons, the strategy
// grid and the hand rows: folding blue, checking and calling green, the bets and
// raises from orange to red in the order the node lists them (smallest first).
// Plain sRGB components, so that the model's tests need no graphics.

#include <vector>

#include "solver/solver_action.hpp"

namespace brindmoor {

struct SolverColor {
    double red = 0, green = 0, blue = 0;  // sRGB 0..1, opaque

    bool operator==(const SolverColor&) const = default;
};

namespace SolverColors {

inline constexpr SolverColor fold{0.33, 0.52, 0.86};
inline constexpr SolverColor passive{0.35, 0.72, 0.46};  // check and call
inline constexpr SolverColor firstAggressive{0.98, 0.66, 0.26};
inline constexpr SolverColor lastAggressive{0.90, 0.27, 0.30};

// One colour per action, in the same order.
std::vector<SolverColor> colors(const std::vector<SolverAction>& actions);

}  // namespace SolverColors
}  // namespace brindmoor
