#pragma once
// Small building blocks shared by the solver tests.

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
