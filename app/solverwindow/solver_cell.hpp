#pragma once
// The read-out of one strategy-grid cell at the node the solver window shows.

#include <optional>
#include <vector>

namespace brindmoor {

struct SolverCell {
    // The summed reach of the cell's combinations over the cell's combination count,
    // at most 1.
    double weight = 0;
    // Per action of the node: the reach-weighted share of the cell's hands taking it.
    // Empty unless the node is a decision of the player the grid shows.
    std::vector<double> parts;
    // The reach-weighted expected value in chips, under the same condition and only
    // once values are published.
    std::optional<double> value;

    bool operator==(const SolverCell&) const = default;
};

}  // namespace brindmoor
