/*
 * Checks that a saved range gives back what was put into it: weights bit for bit, per-cell means,
 * identity, and copies made for another pack. A SavedRange takes its weights at construction;
 * range() unpacks them and cells() gives one mean per grid cell, so the tests compare both with
 * the HandRange that went in. The last test puts such ranges into a RangePack and looks them up by
 * spot, by name, and by having no spot.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "core/grid.hpp"
#include "library/range_pack.hpp"
#include "library/saved_range.hpp"
#include "library_fixtures.hpp"

using namespace brindmoor;
using fixtures::parsed;

namespace {

// Gives -1 for a name no cell has. The callers index with the result unchecked, so they must pass
// a name exactly as the grid spells it.
int cellNamed(std::string_view name) {
    for (int cell = 0; cell < Grid::cellCount; ++cell)
        if (Grid::name(cell) == name) return cell;
    return -1;
}

TEST(SavedRange, CellsAreTheMeanWeightOfEachCell) {
    // AA whole, AKs half, one combination of the twelve AKo, one of the four A5s at 75.
    const SavedRange r("p", "n", {}, parsed("AA,AKs@50,AhKd,Ah5h@75"), std::nullopt, RangeOrigin::mine, false);
    EXPECT_DOUBLE_EQ(r.cells()[cellNamed("AA")], 1.0);
    EXPECT_DOUBLE_EQ(r.cells()[cellNamed("AKs")], 0.5);
    // AKo has 4 * 4 - 4 = 12 combinations; one at weight 1 gives 1/12. A5s has four, and one at
    // 0.75 gives 0.1875.
    EXPECT_DOUBLE_EQ(r.cells()[cellNamed("AKo")], 1.0 / 12);
    EXPECT_DOUBLE_EQ(r.cells()[cellNamed("A5s")], 0.75 / 4);
    EXPECT_DOUBLE_EQ(r.cells()[cellNamed("KK")], 0.0);
    EXPECT_EQ(r.cells(), SavedRange::cellMeans(r.range()));
}

// The weights are kept in a compact form: every one comes back exactly, however many
// distinct weights the range has.
TEST(SavedRange, KeepsEveryWeightExactly) {
    struct Case {
        const char* what;
        HandRange range;
    };
    std::vector<Case> cases = {{"empty", HandRange{}}, {"full", HandRange::full()}, {"text", parsed("AA,AKs@50,AhKd,Ah5h@75")}};
    // Weights run 0, 1/distinct, up to (distinct - 1)/distinct and then repeat, so spread(16)
    // holds 16 different values, from 0 to 15/16.
    const auto spread = [](int distinct) {
        HandRange r;
        for (int c = 0; c < Combos::count; ++c) r.weights[static_cast<size_t>(c)] = (c % distinct) / double(distinct);
        return r;
    };
    // 16 and 256 are the counts that four and eight bits can number; 17 and 257 go one past them.
    cases.push_back({"16 weights", spread(16)});
    cases.push_back({"17 weights", spread(17)});
    cases.push_back({"256 weights", spread(256)});
    cases.push_back({"257 weights", spread(257)});
    cases.push_back({"all distinct", spread(Combos::count)});
    // -0.0 == 0.0 is true, so only a comparison of the bits can tell whether the sign was kept.
    HandRange negativeZero = parsed("AA");
    negativeZero.weights[7] = -0.0;
    cases.push_back({"negative zero", negativeZero});
    for (const auto& c : cases) {
        const SavedRange saved("p", "n", {}, c.range, std::nullopt, RangeOrigin::mine, false);
        const HandRange back = saved.range();
        // ASSERT leaves the test at the first wrong weight, so one failure names one case and
        // index instead of flooding the log.
        for (size_t i = 0; i < back.weights.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back.weights[i]), std::bit_cast<std::uint64_t>(c.range.weights[i]))
                << c.what << " " << i;
        EXPECT_EQ(saved.cells(), SavedRange::cellMeans(c.range)) << c.what;
    }
}

TEST(SavedRange, EqualityIgnoresSpotFlagAndCellsButNotTagOrder) {
    const SavedRange a("p", "BTN open", {"x", "y"}, parsed("AA"), Spot{SpotAction::open, "BTN", std::nullopt},
                       RangeOrigin::mine, false);
    const SavedRange sameButSpotAndFlag("p", "BTN open", {"x", "y"}, parsed("AA"), std::nullopt, RangeOrigin::mine,
                                        true);
    EXPECT_EQ(a, sameButSpotAndFlag);
    // From here each line changes one thing against a: tag order, weights, origin or pack.
    EXPECT_NE(a, SavedRange("p", "BTN open", {"y", "x"}, parsed("AA"), std::nullopt, RangeOrigin::mine, false));
    EXPECT_NE(a, SavedRange("p", "BTN open", {"x", "y"}, parsed("KK"), std::nullopt, RangeOrigin::mine, false));
    EXPECT_NE(a, SavedRange("p", "BTN open", {"x", "y"}, parsed("AA"), std::nullopt, RangeOrigin::starter, false));
    EXPECT_NE(a, SavedRange("q", "BTN open", {"x", "y"}, parsed("AA"), std::nullopt, RangeOrigin::mine, false));
    EXPECT_EQ(a.id(), "p/BTN open");
}

TEST(SavedRange, WithCopiesIntoAnotherPack) {
    const SavedRange original("p", "Nit", {"t"}, parsed("QQ+"), std::nullopt, RangeOrigin::starter, false);
    const Spot spot{SpotAction::open, "CO", std::nullopt};

    const SavedRange moved = original.with("mine", RangeOrigin::mine, true, spot);
    EXPECT_EQ(moved.pack(), "mine");
    EXPECT_EQ(moved.id(), "mine/Nit");
    EXPECT_EQ(moved.name(), "Nit");
    EXPECT_EQ(moved.tags(), std::vector<std::string>{"t"});
    EXPECT_EQ(moved.range(), original.range());
    EXPECT_EQ(moved.origin(), RangeOrigin::mine);
    EXPECT_TRUE(moved.replacesStarter());
    EXPECT_EQ(moved.spot(), spot);
    EXPECT_EQ(moved.cells(), original.cells());

    // The two empty arguments act differently: no pack keeps the current one, here mine, while no
    // spot clears the spot.
    const SavedRange kept = moved.with(std::nullopt, RangeOrigin::mine, false, std::nullopt);
    EXPECT_EQ(kept.id(), moved.id());
    EXPECT_EQ(kept.spot(), std::nullopt);
    EXPECT_FALSE(kept.replacesStarter());
}

TEST(RangeOrigin, RawValues) {
    EXPECT_EQ(rawValue(RangeOrigin::starter), "starter");
    EXPECT_EQ(fromRawValue<RangeOrigin>("mine"), RangeOrigin::mine);
    EXPECT_EQ(fromRawValue<RangeOrigin>("Mine"), std::nullopt);
}

TEST(RangePack, FindsRangesBySpotAndByNameAndListsTheFreeOnes) {
    const Spot btnOpen{SpotAction::open, "BTN", std::nullopt};
    RangePack pack{"p", {"BTN", "BB"}, {}, {}, std::nullopt};
    // The spots are passed in by hand, so these lookups do not depend on names being parsed.
    pack.ranges.emplace_back("p", "Limp", std::vector<std::string>{}, parsed("22+"), std::nullopt, RangeOrigin::mine,
                             false);
    pack.ranges.emplace_back("p", "BTN open", std::vector<std::string>{}, parsed("AA"), btnOpen, RangeOrigin::mine,
                             false);
    pack.ranges.emplace_back("p", "Müller", std::vector<std::string>{}, parsed("KK"), std::nullopt, RangeOrigin::mine,
                             false);

    ASSERT_NE(pack.rangeAt(btnOpen), nullptr);
    EXPECT_EQ(pack.rangeAt(btnOpen)->name(), "BTN open");
    EXPECT_EQ(pack.rangeAt(Spot{SpotAction::call, "BB", "BTN"}), nullptr);

    // Name lookup ignores case, also for the Ü, but needs the whole name: BTN does not find BTN
    // open.
    ASSERT_NE(pack.rangeNamed("btn OPEN"), nullptr);
    EXPECT_EQ(pack.rangeNamed("btn OPEN")->name(), "BTN open");
    ASSERT_NE(pack.rangeNamed("MÜLLER"), nullptr);
    EXPECT_EQ(pack.rangeNamed("MÜLLER")->name(), "Müller");
    EXPECT_EQ(pack.rangeNamed("BTN"), nullptr);

    const auto others = pack.others();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].name(), "Limp");
    EXPECT_EQ(others[1].name(), "Müller");
}

}  // namespace
