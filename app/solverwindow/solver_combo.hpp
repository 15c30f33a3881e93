#pragma once
// The read-out of one combination of a grid cell at the node the solver window shows.

#include <optional>
#include <string>
#include <vector>

namespace brindmoor {

struct SolverCombo {
    std::string name;      // "AsKd"
    double weight = 0;     // the combination's reach for the grid player, 0 to 1
    // The acting player's average strategy for the hand, one probability per action;
    // empty unless the node is a decision of the player the grid shows.
    std::vector<double> parts;
    std::optional<double> value;  // the hand's expected value at the node
    // The hand's expected value after each action; empty without parts or values.
    std::vector<std::optional<double>> actionValues;

    bool operator==(const SolverCombo&) const = default;
};

}  // namespace brindmoor
