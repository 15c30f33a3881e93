#pragma once
// A hand range: the weight (0..1) with which a player holds each of the 1326
// combinations. A plain value; copies never share edits.

#include <array>
#include <optional>
#include <span>
#include <utility>

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/hand_group.hpp"

namespace brindmoor {

struct HandRange {
    std::array<double, Combos::count> weights{};

    static HandRange empty() { return {}; }
    static HandRange full();

    // Sets the cells' combinations to `weight` (add, only) or to 0 (remove);
    // `only` first empties the range.
    void apply(std::span<const int> cells, GroupMode mode, double weight);
    // Every combination of the cell gets the weight.
    void setCell(int cell, double weight);
    // Every suited combination of another suit gets weight 0.
    void keepFlushSuit(int suit);
    // Every weight times the factor, unclamped; a factor of exactly 1 changes nothing.
    HandRange scaled(double factor) const;
    // The single held combination (higher card id first), or none.
    std::optional<std::pair<CardId, CardId>> exactCards() const;
    // The SUM of the cell's combination weights (0 .. 6, 4 or 12).
    double cellWeight(int cell) const;

    // The strongest cells of the hand order covering about that share of all combinations.
    static HandRange top(double percent);
    // The cells of the hand order whose middle lies in the band (open below, closed above).
    static HandRange band(double from, double to);
    // Weight 1 on the combination of the two cards.
    static HandRange single(CardId a, CardId b);

    bool operator==(const HandRange&) const = default;
};

}  // namespace brindmoor
