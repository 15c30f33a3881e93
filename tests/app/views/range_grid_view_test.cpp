#include <gtest/gtest.h>

#include <cmath>

#include "app/views/range_grid_view.hpp"

using namespace brindmoor;

TEST(RangeGridCellIndex, MapsPointsToCells) {
    struct Case {
        double x, y, cell;
        std::optional<int> expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {0, 0, 30, 0},                 // top-left corner: AA
        {31, 5, 30, 1},                // row 0, column 1: AKs
        {5, 31, 30, 13},               // row 1, column 0: AKo
        {389.9, 389.9, 30, 168},       // last cell, just inside
        {390, 10, 30, std::nullopt},   // the right edge is outside
        {10, 390, 30, std::nullopt},   // the bottom edge is outside
        {-0.1, 10, 30, std::nullopt},  // left of the grid
        {10, -3, 30, std::nullopt},    // above the grid
        {nan, 10, 30, std::nullopt},
        {10, 10, 0, std::nullopt},     // a grid of no size
        {60, 60, 30, 28},              // margins between cells belong to the cell around them
        {59.99, 60, 30, 27},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RangeGridView::cellIndex({c.x, c.y}, c.cell), c.expected) << c.x << "," << c.y << " @" << c.cell;
    }
}
