#pragma once
// Small building blocks shared by the solver tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/hand_range.hpp"
#include "solver/bet_size.hpp"
#include "solver/solver_spot.hpp"

namespace brindmoor::test {

inline std::vector<CardId> cards(const std::string& text) { return Cards::parseList(text).value(); }

// Weight w on each combination written as four characters: "AsKs QhQd".
inline HandRange combos(const std::string& text, double w = 1.0) {
    HandRange r;
    for (size_t i = 0; i + 4 <= text.size(); i += 5) {
        const auto cs = cards(text.substr(i, 4));
        r.weights[static_cast<size_t>(Combos::index(cs[0], cs[1]))] = w;
    }
    return r;
}

// Weight w on every combination of the named grid cells ("AA", "KQs", "T9o").
inline HandRange cells(const std::vector<std::string>& names, double w = 1.0) {
    HandRange r;
    for (int cell = 0; cell < Grid::cellCount; ++cell)
        for (const auto& name : names)
            if (Grid::name(cell) == name)
                for (auto c : Combos::byCell(cell)) r.weights[static_cast<size_t>(c)] = w;
    return r;
}

// The first n combinations, in combination order, that avoid the board.
inline HandRange firstHands(int n, const std::vector<CardId>& board, int skip = 0) {
    HandRange r;
    const CardMask b = Cards::maskOf(board);
    for (int h = 0; h < Combos::count && n > 0; ++h) {
        if (Combos::masks[static_cast<size_t>(h)] & b) continue;
        if (skip > 0) { --skip; continue; }
        r.weights[static_cast<size_t>(h)] = 1;
        --n;
    }
    return r;
}

inline std::vector<BetSize> sizes(const std::string& text) { return BetSize::parseList(text).value(); }

// The solver window's own defaults: pot 5.5, stack 97.5, bets 33 / 66 / 66, raises 60.
inline SolverTreeConfig windowConfig() {
    SolverTreeConfig c(sizes("33"), sizes("60"));
    c.pot = 5.5;
    c.stack = 97.5;
    for (int p = 0; p < 2; ++p) {
        c.bets[static_cast<size_t>(p)][1] = sizes("66");
        c.bets[static_cast<size_t>(p)][2] = sizes("66");
    }
    return c;
}

}  // namespace brindmoor::test

#include <memory>
#include <random>

#include "core/range_text.hpp"
#include "solver/postflop_solver.hpp"

namespace brindmoor::test {

inline HandRange rangeText(const std::string& text) { return RangeText::parse(text).value(); }

inline std::unique_ptr<PostflopSolver> solver(const SolverSpot& spot) {
    auto s = PostflopSolver::create(spot, 1e12);
    if (!s.ok()) ADD_FAILURE() << s.error().description();
    return s.ok() ? std::move(s).value() : nullptr;
}

// Random weights in (0, 1] on n random combinations that avoid the board.
inline HandRange randomRange(std::mt19937& rng, int n, const std::vector<CardId>& board) {
    HandRange r;
    const CardMask b = Cards::maskOf(board);
    std::uniform_int_distribution<int> combo(0, Combos::count - 1);
    std::uniform_real_distribution<double> weight(0.05, 1.0);
    while (n > 0) {
        const int h = combo(rng);
        if ((Combos::masks[static_cast<size_t>(h)] & b) || r.weights[static_cast<size_t>(h)] > 0) continue;
        r.weights[static_cast<size_t>(h)] = weight(rng);
        --n;
    }
    return r;
}

// Scratch memory for calling the walk routines directly.
struct TestArena {
    std::vector<float> memory = std::vector<float>(1 << 22);
    SolverArena arena{memory.data(), static_cast<std::int64_t>(memory.size()), 0};
};

inline int firstNode(const PostflopSolver& s, SolverNode::Kind kind, int from = 0) {
    const auto& nodes = s.tree().nodes();
    for (size_t i = static_cast<size_t>(from); i < nodes.size(); ++i)
        if (nodes[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// The first node of the kind at that depth (cards dealt since the first street).
inline int firstNodeAt(const PostflopSolver& s, SolverNode::Kind kind, int depth) {
    const auto& nodes = s.tree().nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].kind == kind && nodes[i].depth == depth) return static_cast<int>(i);
    return -1;
}

}  // namespace brindmoor::test
