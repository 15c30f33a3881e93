#pragma once
// Small builders for the equity tests: ranges from combination texts, card lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/hand_range.hpp"

namespace brindmoor::testing {

inline std::vector<CardId> cards(const char* text) {
    auto parsed = Cards::parseList(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? *parsed : std::vector<CardId>{};
}

inline int combo(const char* text) {
    const auto c = cards(text);
    EXPECT_EQ(c.size(), 2u) << text;
    return c.size() == 2 ? Combos::index(c[0], c[1]) : 0;
}

// Combinations written as "AcAd", each with weight 1.
inline HandRange range(std::initializer_list<const char*> combos) {
    HandRange r;
    for (const char* c : combos) r.weights[static_cast<size_t>(combo(c))] = 1;
    return r;
}

// Combinations with their weights.
inline HandRange weighted(std::initializer_list<std::pair<const char*, double>> combos) {
    HandRange r;
    for (auto [c, w] : combos) r.weights[static_cast<size_t>(combo(c))] = w;
    return r;
}

// Every combination with weight 1.
inline HandRange fullRange() {
    HandRange r;
    r.weights.fill(1);
    return r;
}

// The first `count` combinations of a fixed random order that hold no card of `board`.
inline HandRange liveOn(int count, unsigned seed, const char* board) {
    const CardMask used = Cards::maskOf(cards(board));
    std::vector<int> order;
    for (int c = 0; c < Combos::count; ++c)
        if (!(Combos::masks[static_cast<size_t>(c)] & used)) order.push_back(c);
    std::mt19937 rng(seed);
    std::shuffle(order.begin(), order.end(), rng);
    HandRange r;
    for (int k = 0; k < count; ++k) r.weights[static_cast<size_t>(order[static_cast<size_t>(k)])] = 1;
    return r;
}

}  // namespace brindmoor::testing
