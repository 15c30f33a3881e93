#pragma once
// The 1326 two-card combinations, numbered (i, j), i < j, in lexicographic order,
// and their tables. The tables are compile-time constants: built once, never changed,
// read without locks from any thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/cards.hpp"
#include "core/grid.hpp"

namespace brindmoor::Combos {

inline constexpr int count = 1326;

struct CardPair {
    std::uint8_t low;   // lower card id
    std::uint8_t high;  // higher card id
};

namespace detail {

struct Tables {
    std::array<CardPair, count> cards{};
    std::array<CardMask, count> masks{};
    std::array<std::int16_t, count> cellOf{};
    std::array<std::int16_t, count> byCellFlat{};         // combinations grouped by cell
    std::array<std::int16_t, Grid::cellCount + 1> byCellStart{};  // offsets into byCellFlat
    std::array<std::int16_t, 52 * 52> comboIndex{};
};

constexpr int cellOfPair(int i, int j) {
    const int hi = Cards::rankOf(j), lo = Cards::rankOf(i);
    if (hi == lo) return (12 - hi) * 14;
    if (Cards::suitOf(i) == Cards::suitOf(j)) return (12 - hi) * 13 + (12 - lo);
    return (12 - lo) * 13 + (12 - hi);
}

constexpr Tables build() {
    Tables t;
    for (auto& e : t.comboIndex) e = -1;
    std::array<int, Grid::cellCount> sizes{};
    int k = 0;
    for (int i = 0; i < 52; ++i) {
        for (int j = i + 1; j < 52; ++j, ++k) {
            t.cards[k] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j)};
            t.masks[k] = Cards::bit(i) | Cards::bit(j);
            t.cellOf[k] = static_cast<std::int16_t>(cellOfPair(i, j));
            t.comboIndex[i * 52 + j] = t.comboIndex[j * 52 + i] = static_cast<std::int16_t>(k);
            ++sizes[t.cellOf[k]];
        }
    }
    for (int c = 0; c < Grid::cellCount; ++c)
        t.byCellStart[c + 1] = static_cast<std::int16_t>(t.byCellStart[c] + sizes[c]);
    std::array<int, Grid::cellCount> fill{};
    for (int c = 0; c < count; ++c) {
        const int cell = t.cellOf[c];
        t.byCellFlat[t.byCellStart[cell] + fill[cell]++] = static_cast<std::int16_t>(c);
    }
    return t;
}

inline constexpr Tables tables = build();

}  // namespace detail

// The two cards of each combination, lower id first.
inline constexpr const auto& cards = detail::tables.cards;
// The card mask of each combination.
inline constexpr const auto& masks = detail::tables.masks;
// The grid cell of each combination.
inline constexpr const auto& cellOf = detail::tables.cellOf;
// Entry a * 52 + b (either order) holds the combination of cards a and b; -1 when a == b.
inline constexpr const auto& comboIndex = detail::tables.comboIndex;

// The combinations of a cell, in ascending order.
constexpr std::span<const std::int16_t> byCell(int cell) {
    const auto& t = detail::tables;
    return std::span<const std::int16_t>(t.byCellFlat.data() + t.byCellStart[cell],
                                         static_cast<size_t>(t.byCellStart[cell + 1] - t.byCellStart[cell]));
}

// The combination of two distinct cards, in either order.
constexpr int index(CardId a, CardId b) { return comboIndex[a * 52 + b]; }

// The higher card's text, then the lower one's: "AsKd".
std::string name(int combo);

}  // namespace brindmoor::Combos
