/*
 * Checks HandRange, which holds one weight per two-card combination, and the fixed hand order that
 * its percent selections follow. Ranges are built from hand names with the fixtures, changed by
 * one operation, and compared with an expected range or with the cells and combinations they hold.
 * The order is tested first because top and band take consecutive stretches of it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "core/hand_order.hpp"
#include "core/hand_range.hpp"
#include "range_builder.hpp"

using namespace brindmoor;
using brindmoor::fixtures::cellNamed;
using brindmoor::fixtures::comboNamed;
using brindmoor::fixtures::heldCount;
using brindmoor::fixtures::rangeOf;

namespace {

// The positions in the hand order of the cells a range holds in full; empty cells
// are skipped, and a partly held cell fails the test.
std::vector<int> orderPositions(const HandRange& r) {
    std::vector<int> out;
    for (int i = 0; i < Grid::cellCount; ++i) {
        const int cell = HandOrder::cells[static_cast<size_t>(i)];
        // cellWeight adds up the combinations of the cell, so a cell held in full at weight 1
        // equals its combination count: 6 for a pair, 4 suited, 12 offsuit.
        const double w = r.cellWeight(cell);
        if (w == Grid::comboCount(cell)) out.push_back(i);
        else EXPECT_EQ(w, 0) << Grid::name(cell);
    }
    return out;
}

std::vector<int> iota(int from, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i);
    return v;
}

}  // namespace

// Values in range with no repeats, together with a valid last position of 168, mean each of the
// 169 cells occurs once.
TEST(HandOrder, IsAPermutationFromAcesDown) {
    std::vector<bool> seen(Grid::cellCount);
    for (int cell : HandOrder::cells) {
        // These two stop the test, because the value is used as an index just below.
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, Grid::cellCount);
        EXPECT_FALSE(seen[static_cast<size_t>(cell)]) << Grid::name(cell);
        seen[static_cast<size_t>(cell)] = true;
    }
    const std::pair<int, const char*> named[] = {
        {0, "AA"}, {7, "AKs"}, {11, "AKo"}, {28, "K9s"}, {29, "A6s"}, {30, "A5s"},
        {38, "QJo"}, {86, "22"}, {163, "43o"}, {168, "32o"},
    };
    for (auto [i, name] : named) EXPECT_EQ(Grid::name(HandOrder::cells[static_cast<size_t>(i)]), name) << i;
}

TEST(HandRange, TopTakesAPrefixOfTheOrder) {
    struct Case { double percent; int cells; int combos; };
    const Case cases[] = {
        {0, 0, 0}, {0.2, 0, 0}, {0.3, 1, 6}, {1, 2, 12}, {10, 21, 134}, {15, 31, 200},
        {99.9, 169, 1326}, {100, 169, 1326}, {250, 169, 1326}, {-5, 0, 0},
    };
    for (const auto& k : cases) {
        const HandRange r = HandRange::top(k.percent);
        EXPECT_EQ(orderPositions(r), iota(0, k.cells)) << k.percent;
        EXPECT_EQ(heldCount(r), k.combos) << k.percent;
    }
    EXPECT_EQ(HandRange::top(100), HandRange::full());
}

// Neighbouring bands meet without overlap: 0 to 10 ends at position 20 and 10 to 20 starts at 21.
// Swapped ends give the same band, and equal ends give an empty one.
TEST(HandRange, BandTakesCellsWhoseMiddleLiesInside) {
    struct Case { double from, to; int first, cells, combos; };
    const Case cases[] = {
        {0, 10, 0, 21, 134}, {10, 20, 21, 18, 130}, {20, 10, 21, 18, 130},
        {50, 50, 0, 0, 0}, {0, 100, 0, 169, 1326}, {0, 0.3, 0, 1, 6}, {0.3, 1, 1, 1, 6},
    };
    for (const auto& k : cases) {
        const HandRange r = HandRange::band(k.from, k.to);
        EXPECT_EQ(orderPositions(r), iota(k.first, k.cells)) << k.from << "-" << k.to;
        EXPECT_EQ(heldCount(r), k.combos) << k.from << "-" << k.to;
    }
    EXPECT_EQ(HandRange::band(0, 10), HandRange::top(10));
    const HandRange mid = HandRange::band(10, 20);
    EXPECT_EQ(mid.cellWeight(cellNamed("KTs")), 4);
    EXPECT_EQ(mid.cellWeight(cellNamed("QJo")), 12);
    EXPECT_EQ(mid.cellWeight(cellNamed("A8s")), 0);
}

// The weight given replaces the old one and is not added to it: AA goes from 0.5 to 0.75. Remove
// ignores the weight, and only clears each cell outside the group first.
TEST(HandRange, ApplyOverwritesRemovesAndReplaces) {
    const HandRange start = rangeOf({{"AA", 0.5}, {"KK", 1}, {"AKs", 0.25}});
    const int aa = cellNamed("AA"), qq = cellNamed("QQ"), aks = cellNamed("AKs");
    const std::vector<int> group = {aa, qq};
    struct Case { GroupMode mode; double weight; HandRange expected; };
    const Case cases[] = {
        {GroupMode::add, 0.75, rangeOf({{"AA", 0.75}, {"QQ", 0.75}, {"KK", 1}, {"AKs", 0.25}})},
        {GroupMode::remove, 0.75, rangeOf({{"KK", 1}, {"AKs", 0.25}})},
        {GroupMode::only, 0.75, rangeOf({{"AA", 0.75}, {"QQ", 0.75}})},
    };
    for (const auto& k : cases) {
        // Each mode starts from a fresh copy, since apply changes the range in place.
        HandRange r = start;
        r.apply(group, k.mode, k.weight);
        EXPECT_EQ(r, k.expected) << rawValue(k.mode);
    }
    HandRange r = start;
    // An empty group with only keeps nothing, so the whole range is cleared.
    r.apply({}, GroupMode::only, 1);
    EXPECT_EQ(r, HandRange::empty());
    r = start;
    r.apply(std::vector<int>{aks}, GroupMode::remove, 1);
    EXPECT_EQ(r, rangeOf({{"AA", 0.5}, {"KK", 1}}));
}

TEST(HandRange, SetCellAndCellWeight) {
    HandRange r;
    r.setCell(cellNamed("AKo"), 1);
    r.setCell(cellNamed("QQ"), 1);
    r.setCell(cellNamed("T9s"), 0.5);
    // Writes a single combination directly, so AKs is held in part: its sum is 0.25 and it adds
    // one to the held count.
    r.weights[static_cast<size_t>(comboNamed("AhKh"))] = 0.25;
    EXPECT_EQ(r.cellWeight(cellNamed("AKo")), 12);
    EXPECT_EQ(r.cellWeight(cellNamed("QQ")), 6);
    EXPECT_EQ(r.cellWeight(cellNamed("T9s")), 2);
    EXPECT_EQ(r.cellWeight(cellNamed("AKs")), 0.25);
    EXPECT_EQ(r.cellWeight(cellNamed("22")), 0);
    EXPECT_EQ(heldCount(r), 12 + 6 + 4 + 1);
}

// Suits are numbered from clubs at 0 to spades at 3. There are 78 suited rank pairs in four suits,
// so keeping one suit removes 78 * 3 = 234 combinations from a full range and leaves 1092.
TEST(HandRange, KeepFlushSuitLeavesPairsAndOffsuitHands) {
    HandRange r = rangeOf({{"AA", 1}, {"AKo", 1}, {"AKs", 1}, {"76s", 0.5}});
    r.keepFlushSuit(3);
    EXPECT_EQ(r, rangeOf({{"AA", 1}, {"AKo", 1}, {"AsKs", 1}, {"7s6s", 0.5}}));
    HandRange clubs = HandRange::full();
    clubs.keepFlushSuit(0);
    EXPECT_EQ(heldCount(clubs), 1326 - 78 * 3);
    EXPECT_EQ(clubs.weights[static_cast<size_t>(comboNamed("Ac2c"))], 1);
}

TEST(HandRange, Scaled) {
    HandRange r = rangeOf({{"AA", 1}, {"KK", 0.3}, {"AKs", 1.0 / 3}});
    const HandRange same = r.scaled(1);
    // Compares bytes, so scaling by 1 must not disturb even the last bit of 0.3 or 1/3.
    EXPECT_EQ(std::memcmp(same.weights.data(), r.weights.data(), sizeof r.weights), 0);
    EXPECT_EQ(r.scaled(0), HandRange::empty());
    // Halving a double is exact here, so the literals 0.15 and 1.0 / 6 are precisely the expected
    // weights.
    EXPECT_EQ(r.scaled(0.5), rangeOf({{"AA", 0.5}, {"KK", 0.15}, {"AKs", 1.0 / 6}}));
    EXPECT_EQ(r.scaled(2).weights[static_cast<size_t>(comboNamed("AsAh"))], 2);  // not clamped
}

TEST(HandRange, ExactCards) {
    using Pair = std::optional<std::pair<CardId, CardId>>;
    // Cards are returned only when exactly one combination has a positive weight, however small:
    // 1e-9 counts as held and -1 does not. The higher card comes first. A card's number is rank *
    // 4 + suit with the deuce as rank 0, so Kd is 11 * 4 + 1 = 45.
    struct Case { HandRange range; Pair expected; };
    const Case cases[] = {
        {HandRange::empty(), std::nullopt},
        {rangeOf({{"AhKd", 0.01}}), std::pair{50, 45}},
        {rangeOf({{"2d2c", 1}}), std::pair{1, 0}},
        {rangeOf({{"AsAh", 1}, {"2d2c", 1e-9}}), std::nullopt},
        {rangeOf({{"AA", 1}}), std::nullopt},
        {rangeOf({{"AsAh", 1}, {"2d2c", -1}}), std::pair{51, 50}},
    };
    for (const auto& k : cases) EXPECT_EQ(k.range.exactCards(), k.expected);
}

TEST(HandRange, SingleTakesEitherOrder) {
    EXPECT_EQ(HandRange::single(51, 45), rangeOf({{"AsKd", 1}}));
    EXPECT_EQ(HandRange::single(45, 51), HandRange::single(51, 45));
    EXPECT_EQ(HandRange::single(0, 1).exactCards(), (std::pair<CardId, CardId>{1, 0}));
}

TEST(HandRange, CopiesDoNotShareEdits) {
    HandRange a = HandRange::full();
    HandRange b = a;
    // The edit has to change something for the last check to mean anything, which it does because
    // b starts full.
    b.setCell(0, 0);
    EXPECT_EQ(a, HandRange::full());
    EXPECT_NE(a, b);
}
