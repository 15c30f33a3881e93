#pragma once
// The input of a solve: the two ranges, the board and the betting rules.

#include <optional>
#include <vector>

#include "core/cards.hpp"
#include "core/hand_range.hpp"
#include "solver/solver_tree_config.hpp"

namespace brindmoor {

struct SolverSpot {
    HandRange oop;               // player 0, out of position
    HandRange ip;                // player 1, in position
    std::vector<CardId> board;   // 3 to 5 cards
    SolverTreeConfig tree;
    std::optional<bool> compress;  // none: chosen from the memory estimate; else forces 16 or 32 bits

    bool operator==(const SolverSpot&) const = default;
};

}  // namespace brindmoor
