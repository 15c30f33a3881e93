#pragma once
// The snapshots a solver gives of one node: what it shows (SolverView) and the
// values of the acting player's hands (SolverValues). Plain values, handed from
// the solver's thread to the window as they are.

#include <array>
#include <vector>

#include "core/cards.hpp"
#include "solver/solver_action.hpp"
#include "solver/solver_node.hpp"

namespace brindmoor {

struct SolverView {
    SolverNode::Kind kind = SolverNode::Kind::action;
    int player = 0;  // the actor, the folder at a fold leaf, else 0
    int street = 0;
    std::vector<CardId> board;  // the spot's board and the cards dealt on the path
    double pot = 0;
    std::array<double, 2> commit{};
    std::vector<SolverAction> actions;          // empty unless a decision node
    std::array<std::vector<float>, 2> reach;    // per player, per hand
    std::vector<std::vector<float>> strategy;   // per action, per hand of the actor
    std::vector<double> frequency;              // per action: the share of the actor's range taking it
};

struct SolverValues {
    std::vector<std::vector<float>> ev;  // per action, per hand of the actor; NaN where undefined
    std::vector<float> node;             // per hand of the actor; NaN where undefined
};

}  // namespace brindmoor
