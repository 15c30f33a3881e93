/*
 * Checks the order, percentages and texts of the suits popover through its static functions, so no
 * widget or application is created. Combos of a grid cell are sorted for display, their weights
 * become whole percents, and those percents decide the note.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/views/suits_popover.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

namespace {

// Sorts a copy, as the cell's combos come as a span and sorted() is given a vector.
std::vector<std::string> namesInDisplayOrder(int cell) {
    const auto span = Combos::byCell(cell);
    std::vector<int> combos(span.begin(), span.end());
    std::vector<std::string> out;
    for (int c : SuitsPopover::sorted(combos)) out.push_back(Combos::name(c));
    return out;
}

}  // namespace

TEST(SuitsPopoverOrder, LargerSuitsFirstOnTheHigherCardThenTheLower) {
    using V = std::vector<std::string>;
    // Rank 12 is the ace and 11 the king. Suits run spades, hearts, diamonds, clubs.
    EXPECT_EQ(namesInDisplayOrder(Grid::pairCell(12)), (V{"AsAh", "AsAd", "AsAc", "AhAd", "AhAc", "AdAc"}));
    EXPECT_EQ(namesInDisplayOrder(Grid::suitedCell(12, 11)), (V{"AsKs", "AhKh", "AdKd", "AcKc"}));
    EXPECT_EQ(namesInDisplayOrder(Grid::offsuitCell(12, 11)),
              (V{"AsKh", "AsKd", "AsKc", "AhKs", "AhKd", "AhKc", "AdKs", "AdKh", "AdKc", "AcKs", "AcKh", "AcKd"}));
}

TEST(SuitsPopoverPercents, AnyWeightAboveZeroShowsAtLeastOne) {
    // Rounding alone would turn 0.004 into 0%, hiding a combo that is in the range, so it shows 1.
    // At the top 0.999 does round up to 100. Negative weights and NaN count as 0.
    const std::vector<double> weights = {0, -0.5, std::nan(""), 0.004, 0.005, 0.015, 0.5, 0.999, 1};
    EXPECT_EQ(SuitsPopover::percents(weights), (std::vector<int>{0, 0, 0, 1, 1, 2, 50, 100, 100}));
}

TEST(SuitsPopoverNote, ExplainsOneWeightOrDifferentWeights) {
    struct Case {
        std::vector<int> percents;
        std::optional<std::string> note;
    };
    // Combos at 0% are left out of the comparison: one combo at 99 among zeros still counts as a
    // single weight, while 100 beside 50 does not. All at 0 or all at 100 needs no note.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, std::nullopt},
        {{100, 100, 100, 100, 100, 100}, std::nullopt},
        {{50, 50, 50, 50}, "Weight 50%: each combo is played 50% of the time."},
        {{0, 0, 99, 0}, "Weight 99%: each combo is played 99% of the time."},
        {{100, 50, 0, 0}, "The combos have different weights. The number on a combo is its weight."},
    };
    for (const auto& c : cases) EXPECT_EQ(SuitsPopover::weightNote(c.percents), c.note);
}

TEST(SuitsPopoverTexts, HeaderBrushAndFlushHelp) {
    EXPECT_EQ(SuitsPopover::countText(3, 6), "3 of 6 combos");
    EXPECT_EQ(SuitsPopover::brushText(0.75), "All and new combos get 75%");
    EXPECT_EQ(SuitsPopover::brushText(1.0), "All and new combos get 100%");
    // Suit 2 is hearts and suit 0 clubs.
    EXPECT_EQ(SuitsPopover::flushHelp(2), "Keep only the hearts in suited hands");
    EXPECT_EQ(SuitsPopover::flushHelp(0), "Keep only the clubs in suited hands");
}
