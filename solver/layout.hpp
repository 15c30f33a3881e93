#pragma once
// Everything about a spot that is known before solving: the board checks, the cards
// still to come, the hands each player can hold, the weight of the hand pairs that
// can be dealt, the betting tree, where each decision node's regrets and strategy
// sums lie in storage, 32- or 16-bit storage, the scratch arenas, the tables of
// all-in showdowns, the plan of the walks by levels, and the memory estimate of
// everything the engine will hold. Computed without allocating any storage.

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

    // Subtrees with no card to come, walked by levels: per node one past the last node of
    // its subtree (nodes are in pre-order), and for the first decision node of such a
    // subtree (the root or a chance node's child) the arena space that walk takes, -1 for
    // every other node.
    std::vector<std::int32_t> subtreeEnd;
    std::vector<std::int64_t> lastStreetNeed;
    // All-in showdowns with cards to come, counted when the solver is built: a table for
    // an all-in called on the flop, one per turn card (one on a turn board) for an all-in
    // called on the turn; rows of allInStride entries, one row per OOP hand.
    bool allInFlop = false;
    int allInTurns = 0;
    std::int64_t allInStride = 0;
    // The worker threads the engine makes scratch for: the machine's hardware threads.
    int threads = 1;
    // How far into its scratch a walk on the workers reaches, in single-precision values:
    // a first card's walk in its arena, and on a flop board a worker's walk of the river
    // cards in its thread's scratch. The arenas are made at full size; pages a walk never
    // reaches are never written, so they take no memory.
    std::int64_t cardReach = 0;
    std::int64_t riverReach = 0;

    // The memory estimate term by term, in bytes; `size.bytes` is their sum.
    struct Estimate {
        double nodes = 0;          // 64 per node record
        double storage = 0;        // regrets and strategy sums, and the 16-bit scales
        double showdowns = 0;      // 8 per hand of each player per final board
        double arenas = 0;         // the main arena, and the first cards' arenas as far as their walks reach
        double allInCounts = 0;    // the all-in showdown tables
        double turnSlices = 0;     // flop boards: the turn fan-out's values per first and second card and hand
        double threadScratch = 0;  // flop boards: each worker thread's scratch for the river, as far as it reaches
        double total() const {
            return nodes + storage + showdowns + arenas + allInCounts + turnSlices + threadScratch;
        }
    };
    Estimate estimate;

    static Result<Layout, SolverError> build(const SolverSpot& spot);
    // The height of the subtree below a node: 1 for a leaf or a node without children.
    static int heightOf(const SolverTree& tree, int node);

    // 16-bit storage is chosen above this many bytes of 32-bit regrets and sums.
    static constexpr std::int64_t compressAbove = 268435456;
    // Showdown leaves of a last street valued together, one lane each.
    static constexpr int showdownLanes = 8;
    // All-in tables' rows are padded to whole vectors of this many entries.
    static constexpr std::int64_t allInRowAlign = 16;

private:
    Layout(SolverTree t) : tree(std::move(t)) {}
};

}  // namespace brindmoor
