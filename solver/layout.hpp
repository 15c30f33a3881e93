#pragma once
// Everything about a spot that is known before solving: the board checks, the cards
// still to come, the hands each player can hold, the weight of the hand pairs that
// can be dealt, the betting tree, where each decision node's regrets and strategy
// sums lie in storage, 32- or 16-bit storage, the scratch arenas and the memory
// estimate. Computed without allocating any storage.

#include <array>
#include <cstdint>
#include <vector>

#include "core/result.hpp"
#include "solver/solver_error.hpp"
#include "solver/solver_size.hpp"
#include "solver/solver_spot.hpp"
#include "solver/tree_builder.hpp"

namespace brindmoor {

struct Layout {
    SolverTree tree;
    SolverSize size;
    std::vector<int> deck;                 // the cards not on the board, ascending
    std::array<int, 52> deckIndex{};       // a card's position in deck, -1 for a board card
    std::array<std::vector<int>, 2> hands; // per player, the combinations it can hold, ascending
    std::vector<std::int64_t> storage;     // per node: first slot of a decision node, else -1
    std::vector<std::int64_t> block;       // per node: first block of a decision node, else -1
    std::int64_t slots = 0;                // regret entries (as many strategy sums)
    std::int64_t blocks = 0;               // units of 16-bit scaling: one per decision node and runout
    bool compressed = false;
    int height = 0;                        // a leaf counts 1
    int maxActions = 1;
    std::int64_t mainArena = 0;            // single-precision values of the main walk's scratch
    std::int64_t workerArena = 0;          // single-precision values of each worker's scratch
    double pairWeight = 0;                 // weight of all OOP-IP hand pairs sharing no card

    static Result<Layout, SolverError> build(const SolverSpot& spot);
    // The height of the subtree below a node: 1 for a leaf or a node without children.
    static int heightOf(const SolverTree& tree, int node);

    // 16-bit storage is chosen above this many bytes of 32-bit regrets and sums.
    static constexpr std::int64_t compressAbove = 268435456;

private:
    Layout(SolverTree t) : tree(std::move(t)) {}
};

}  // namespace brindmoor
