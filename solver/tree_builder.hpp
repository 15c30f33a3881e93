#pragma once
// The betting tree of a two-player postflop hand, built from the betting rules and
// the number of board cards: a flat list of nodes in pre-order (node 0 the root),
// with parallel lists of child ids and the actions leading to them. The tree does
// not branch on cards: a chance node has one child shared by every card.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "solver/solver_action.hpp"
#include "solver/solver_error.hpp"
#include "solver/solver_node.hpp"
#include "solver/solver_tree_config.hpp"

namespace brindmoor {

class SolverTree {
public:
    static constexpr int maxNodes = 500000;

    SolverTree() = default;  // an empty tree, to be assigned a built one
    // Checks the rules in a fixed order and builds the tree; the first failed check
    // or the node limit gives the error.
    static Result<SolverTree, SolverError> build(const SolverTreeConfig& config, int boardCount);

    const SolverTreeConfig& config() const { return config_; }
    int firstStreet() const { return firstStreet_; }
    const std::vector<SolverNode>& nodes() const { return nodes_; }
    const std::vector<std::int32_t>& children() const { return children_; }
    const std::vector<SolverAction>& actionList() const { return actions_; }

    // The actions of a decision node's children in order; empty for other nodes.
    std::vector<SolverAction> actions(int node) const;
    int actionNodeCount() const;

private:
    struct Amount {
        double to;
        double fraction;
    };

    int action(int street, int depth, double base, std::array<double, 2> c, int toAct, int numBets,
               double lastIncrement);
    int add(const SolverNode& node);
    void setChildren(int node, const std::vector<std::pair<SolverAction, int>>& pairs);
    int endStreet(int street, int depth, double base);
    int showdown(int street, int depth, double commit);
    // A node where nobody acts, both players having put `commit` into the pot.
    SolverNode evenNode(SolverNode::Kind kind, int street, int depth, double commit) const;
    std::vector<Amount> sizes(int p, int street, double base, std::array<double, 2> c, int numBets,
                              double lastIncrement) const;
    float rakeOf(double pot) const;

    SolverTreeConfig config_;
    int firstStreet_ = 0;
    std::vector<SolverNode> nodes_;
    std::vector<std::int32_t> children_;
    std::vector<SolverAction> actions_;
    bool overflow_ = false;
};

}  // namespace brindmoor
