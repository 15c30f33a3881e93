#pragma once
// The read-outs of the node the solver window shows, as pure functions of a published
// view, its values and the engine's hands of one grid cell; the model hands them its
// snapshots.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/solverwindow/solver_cell.hpp"
#include "app/solverwindow/solver_combo.hpp"
#include "core/hand_range.hpp"
#include "solver/solver_step.hpp"
#include "solver/solver_view.hpp"

namespace brindmoor::SolverReadOuts {

// A combination below this reach is not listed.
inline constexpr double comboReach = 0.005;

// Grid cell `c` for player `g`, whose engine hands in the cell are `hands` (indices
// into the view's reach). Parts and value only at a decision of player g.
SolverCell cell(const SolverView& view, const std::optional<SolverValues>& values, std::span<const int> hands,
                int g, int c);
// The combinations of those hands that reach the node with at least 0.005; `combos`
// maps a hand index to its combination.
std::vector<SolverCombo> combos(const SolverView& view, const std::optional<SolverValues>& values,
                                std::span<const int> hands, std::span<const int> combos, int g);
// Every weight rounded to two decimals, halves away from zero.
HandRange rounded(HandRange range);
// After at least one action, a node that either player reaches with less than 1% of
// its start range.
bool isRare(const SolverPath& path, double share0, double share1);
// "1,234 iterations · exploitable for 0.42% of the pot · 9.5 s", "Building the tree…"
// while a solve runs before its first iteration, otherwise none; none as well without
// an engine and a solve.
std::optional<std::string> statusText(bool hasSolver, bool running, int iterations,
                                      std::optional<double> exploitability, double seconds);

}  // namespace brindmoor::SolverReadOuts
