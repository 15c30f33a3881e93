/*
 * Checks the named hand groups: their order, titles, sizes and exact cells under each kind filter,
 * and the strings that stand for the enum values. The groups are compared as lists of grid cells,
 * and the cell names make the expected lists readable. Pair groups ignore the kind filter, while
 * the other groups split evenly into suited and offsuit cells.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/grid.hpp"
#include "core/hand_group.hpp"

using namespace brindmoor;

namespace {

// Joins with single spaces and none at the ends, so the result can be compared with a literal; an
// empty list gives an empty string.
std::string names(const std::vector<int>& cells) {
    std::string out;
    for (int c : cells) {
        if (!out.empty()) out += ' ';
        out += Grid::name(c);
    }
    return out;
}

}  // namespace

// The sizes follow from counting rank pairs: five broadway ranks make 10 pairs, so 10 suited and
// 10 offsuit cells. Connectors run from AK to 32, which is 12, and each wider gap loses one.
TEST(HandGroup, TitlesSizesAndCellOrder) {
    struct Case { HandGroup group; const char* title; size_t both; size_t oneKind; };
    const Case cases[] = {
        {HandGroup::pairs, "All", 13, 13},
        {HandGroup::highPairs, "TT+", 5, 5},
        {HandGroup::middlePairs, "99\u201366", 4, 4},
        {HandGroup::lowPairs, "55\u201322", 4, 4},
        {HandGroup::broadway, "Broadway", 20, 10},
        {HandGroup::connectors, "Connectors", 24, 12},
        {HandGroup::oneGap, "1-gap", 22, 11},
        {HandGroup::twoGap, "2-gap", 20, 10},
        {HandGroup::threeGap, "3-gap", 18, 9},
        {HandGroup::aceX, "Ax", 24, 12},
        {HandGroup::kingX, "Kx", 22, 11},
        {HandGroup::queenX, "Qx", 20, 10},
        {HandGroup::jackX, "Jx", 18, 9},
        {HandGroup::tenX, "Tx", 16, 8},
    };
    // Must hold before the loop, which indexes both lists with the same i. It also makes a new
    // group fail here until it gets a row.
    ASSERT_EQ(std::size(cases), allCases<HandGroup>().size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& k = cases[i];
        EXPECT_EQ(allCases<HandGroup>()[i], k.group);
        EXPECT_EQ(title(k.group), k.title);
        const auto both = cells(k.group, KindFilter::both);
        const auto suited = cells(k.group, KindFilter::suited);
        const auto offsuit = cells(k.group, KindFilter::offsuit);
        EXPECT_EQ(both.size(), k.both) << k.title;
        EXPECT_EQ(suited.size(), k.oneKind) << k.title;
        EXPECT_EQ(offsuit.size(), k.oneKind) << k.title;
        // Cells come in ascending grid index, whatever the group.
        EXPECT_TRUE(std::is_sorted(both.begin(), both.end())) << k.title;
        // Equal counts mark the pair groups, whose cells are neither split nor dropped by the
        // filter, so the suited and offsuit checks do not apply to them.
        if (k.both != k.oneKind) {
            EXPECT_TRUE(std::all_of(suited.begin(), suited.end(), Grid::isSuited)) << k.title;
            EXPECT_TRUE(std::all_of(offsuit.begin(), offsuit.end(), Grid::isOffsuit)) << k.title;
        }
    }
}

// The offsuit and suited rows for pairs expect the full list of pairs. A three-gap hand has three
// ranks between its cards, as in ATo, where K, Q and J are missing.
TEST(HandGroup, Members) {
    struct Case { HandGroup group; KindFilter kind; const char* cells; };
    const Case cases[] = {
        {HandGroup::highPairs, KindFilter::offsuit, "AA KK QQ JJ TT"},
        {HandGroup::middlePairs, KindFilter::suited, "99 88 77 66"},
        {HandGroup::lowPairs, KindFilter::both, "55 44 33 22"},
        {HandGroup::connectors, KindFilter::suited, "AKs KQs QJs JTs T9s 98s 87s 76s 65s 54s 43s 32s"},
        {HandGroup::threeGap, KindFilter::offsuit, "ATo K9o Q8o J7o T6o 95o 84o 73o 62o"},
        {HandGroup::broadway, KindFilter::suited, "AKs AQs AJs ATs KQs KJs KTs QJs QTs JTs"},
        {HandGroup::tenX, KindFilter::suited, "T9s T8s T7s T6s T5s T4s T3s T2s"},
    };
    for (const auto& k : cases) EXPECT_EQ(names(cells(k.group, k.kind)), k.cells) << rawValue(k.group);
}

// Matching is exact: a different capital or a leading space gives nullopt, not the nearest value.
TEST(HandGroup, RawValuesAreExact) {
    EXPECT_EQ(fromRawValue<HandGroup>("pairs"), HandGroup::pairs);
    EXPECT_EQ(fromRawValue<HandGroup>("threeGap"), HandGroup::threeGap);
    EXPECT_EQ(fromRawValue<HandGroup>("Pairs"), std::nullopt);
    EXPECT_EQ(fromRawValue<GroupMode>("only"), GroupMode::only);
    EXPECT_EQ(fromRawValue<GroupMode>("Only"), std::nullopt);
    EXPECT_EQ(fromRawValue<KindFilter>("offsuit"), KindFilter::offsuit);
    EXPECT_EQ(fromRawValue<KindFilter>(" both"), std::nullopt);
    EXPECT_EQ(rawValue(KindFilter::both), "both");
    EXPECT_EQ(rawValue(GroupMode::remove), "remove");
}
