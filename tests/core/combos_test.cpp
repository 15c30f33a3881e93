/*
 * Fixes the numbering of the 169 grid cells and the 1326 two-card combinations, and the tables
 * that link them. Cells run row by row, 13 to a row, with suited hands above the diagonal and
 * offsuit hands below it. The literal numbers matter because range weights are stored by
 * combination index.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/combos.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

TEST(Grid, Names) {
    const std::pair<int, const char*> cases[] = {
        {0, "AA"}, {1, "AKs"}, {12, "A2s"}, {13, "AKo"}, {14, "KK"},
        {156, "A2o"}, {155, "32s"}, {168, "22"},
    };
    for (auto [cell, name] : cases) EXPECT_EQ(Grid::name(cell), name) << cell;
}

TEST(Combos, NamesAndCells) {
    EXPECT_EQ(Combos::name(0), "2d2c");
    EXPECT_EQ(Combos::name(1325), "AsAh");
    const auto aks = Combos::byCell(1);
    ASSERT_EQ(aks.size(), 4u);
    const char* names[] = {"AcKc", "AdKd", "AhKh", "AsKs"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Combos::name(aks[i]), names[i]);
    const auto aces = Combos::byCell(0);
    ASSERT_EQ(aces.size(), 6u);
    EXPECT_EQ(aces.front(), 1320);
    EXPECT_EQ(aces.back(), 1325);
    EXPECT_EQ(Combos::cellOf[1310], 13);
}

TEST(Combos, IndexTable) {
    EXPECT_EQ(Combos::comboIndex[45 * 52 + 51], 1310);
    EXPECT_EQ(Combos::comboIndex[51 * 52 + 45], 1310);
    EXPECT_EQ(Combos::comboIndex[5 * 52 + 5], -1);
    for (int i = 0; i < 52; ++i)
        for (int j = i + 1; j < 52; ++j) {
            const int k = Combos::index(i, j);
            // Pairs are numbered by lower card, then by higher card. For Kd and As, 45 * 58 / 2 =
            // 1305 pairs come first, plus 5, which gives 1310.
            EXPECT_EQ(k, i * (103 - i) / 2 + (j - i - 1));
            EXPECT_EQ(Combos::cards[k].low, i);
            EXPECT_EQ(Combos::cards[k].high, j);
            EXPECT_EQ(Combos::masks[k], Cards::bit(i) | Cards::bit(j));
        }
}

TEST(Combos, CellsPartitionTheCombinations) {
    std::set<int> seen;
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        const auto list = Combos::byCell(cell);
        EXPECT_EQ(static_cast<int>(list.size()), Grid::comboCount(cell)) << cell;
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0) { EXPECT_LT(list[i - 1], list[i]); }
            EXPECT_EQ(Combos::cellOf[list[i]], cell);
            EXPECT_TRUE(seen.insert(list[i]).second);
        }
    }
    // 1326 different values from 0 to 1325 leave no gap, so each combination lies in exactly one
    // cell.
    EXPECT_EQ(seen.size(), 1326u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 1325);
}
