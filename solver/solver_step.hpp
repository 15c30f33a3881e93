#pragma once
// One step of a path from the root of the game tree: the index of an action at a
// decision node, or the card dealt at a chance node.

#include <vector>

namespace brindmoor {

struct SolverStep {
    enum class Kind { action, card };
    Kind kind = Kind::action;
    int value = 0;  // action index from 0, or card id

    static SolverStep action(int index) { return {Kind::action, index}; }
    static SolverStep card(int card) { return {Kind::card, card}; }

    bool operator==(const SolverStep&) const = default;
};

using SolverPath = std::vector<SolverStep>;

}  // namespace brindmoor
