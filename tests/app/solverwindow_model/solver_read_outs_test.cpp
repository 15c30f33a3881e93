// The read-outs of a node as pure functions of a view: grid cells, combinations,
// rounding, rare nodes, the status line, crumbs and action colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/solverwindow/solver_colors.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/solverwindow/solver_read_outs.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

namespace {

// Builds a small view by hand, with no engine, model or event loop, and checks the read-out
// functions against numbers worked out from its arrays. decision() makes a fresh view for each
// test that needs one, so a test may change its copy freely. A hand has one index in reach,
// strategy, node and ev alike; `aces` lists these indices and acesCombos() names the combination
// at each of them. The later tests pass plain arguments for rounding, rare nodes, the status line,
// crumbs and colours.
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

// `to` and `allIn` can stay at their defaults where a test looks at the kind alone.
SolverAction action(SolverActionKind kind, double to = 0, bool allIn = false) { return {kind, to, allIn, 0}; }

// A decision of OOP with two actions over six hands, the six combinations of AA.
SolverView decision() {
    SolverView v;
    v.kind = SolverNode::Kind::action;
    v.player = 0;
    v.actions = {action(SolverActionKind::check), action(SolverActionKind::bet, 3.3)};
    // The sum is 3 over six hands. The last two hands have no reach but do have a strategy below,
    // so a mean that left out the reach would come out wrong.
    v.reach[0] = {1, 1, 0.5f, 0.5f, 0, 0};
    v.reach[1] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    // One row for each action, one column for each hand; a column adds up to 1, such as 0.6 and
    // 0.4 for hand 0.
    v.strategy = {{0.6f, 0.6f, 0.2f, 0.2f, 1, 1}, {0.4f, 0.4f, 0.8f, 0.8f, 0, 0}};
    return v;
}

// Indices into the arrays of the view, not combination numbers.
const std::vector<int> aces = {0, 1, 2, 3, 4, 5};
const int acesCell = Grid::pairCell(12);

// Keeps the order of byCell, because the tests take entry i as the combination of hand i of the
// view.
std::vector<int> acesCombos() {
    std::vector<int> out;
    for (auto c : Combos::byCell(acesCell)) out.push_back(c);
    return out;
}

}  // namespace

TEST(SolverReadOuts, CellOfTheActingPlayer) {
    const SolverView v = decision();
    SolverValues values;
    // Hand 2 has reach but no value (NaN), and hands 4 and 5 have a value but no reach: none of
    // the three may move the mean.
    values.node = {2, 2, noValue, 4, 9, 9};
    values.ev = {{1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3}};
    const SolverCell c = SolverReadOuts::cell(v, values, aces, 0, acesCell);
    // The weight is the mean reach over the hands of the cell, those with no reach included.
    EXPECT_DOUBLE_EQ(c.weight, 3.0 / 6.0);
    ASSERT_EQ(c.parts.size(), 2u);
    // Shares are weighted by reach: hands 0 and 1 bring 2 at 0.6, hands 2 and 3 bring 1 at 0.2, so
    // 1.4 / 3 or about 0.467. The strategy is in single precision, hence the tolerance.
    EXPECT_NEAR(c.parts[0], (0.6 * 2 + 0.2 * 1) / 3, 1e-6);
    EXPECT_NEAR(c.parts[1], (0.4 * 2 + 0.8 * 1) / 3, 1e-6);
    // Reach-weighted over the hands with a value: 2, 2 and 4 at 1, 1 and 0.5.
    ASSERT_TRUE(c.value.has_value());
    EXPECT_NEAR(*c.value, (2 + 2 + 4 * 0.5) / 2.5, 1e-9);

    // With no values at all, or NaN for every hand, the cell's value is absent rather than 0 or
    // NaN.
    EXPECT_FALSE(SolverReadOuts::cell(v, std::nullopt, aces, 0, acesCell).value.has_value());
    SolverValues none;
    none.node = {noValue, noValue, noValue, noValue, noValue, noValue};
    EXPECT_FALSE(SolverReadOuts::cell(v, none, aces, 0, acesCell).value.has_value());
}

TEST(SolverReadOuts, CellWeightsOnlyWhereThePlayerDoesNotAct) {
    SolverView v = decision();
    // The other player: weights only.
    SolverCell c = SolverReadOuts::cell(v, std::nullopt, aces, 1, acesCell);
    EXPECT_DOUBLE_EQ(c.weight, 0.25);
    EXPECT_TRUE(c.parts.empty());
    // A chance node: weights only.
    v.kind = SolverNode::Kind::chance;
    c = SolverReadOuts::cell(v, std::nullopt, aces, 0, acesCell);
    EXPECT_DOUBLE_EQ(c.weight, 0.5);
    EXPECT_TRUE(c.parts.empty());
    // A summed reach of 1e-10: a weight but no parts.
    v = decision();
    v.reach[0] = {1e-10f, 0, 0, 0, 0, 0};
    c = SolverReadOuts::cell(v, std::nullopt, aces, 0, acesCell);
    // About 1.7e-11: the weight is not rounded down to 0 even where the parts are dropped.
    EXPECT_GT(c.weight, 0);
    EXPECT_TRUE(c.parts.empty());
    // No hands in the cell: the empty cell.
    EXPECT_EQ(SolverReadOuts::cell(v, std::nullopt, {}, 0, acesCell), SolverCell{});
}

TEST(SolverReadOuts, CombosAtOrAboveHalfAHundredth) {
    SolverView v = decision();
    v.reach[0] = {0.0049f, 0.006f, 0.005f, 1, 0, 0.5f};
    SolverValues values;
    values.node = {1, 2, 3, noValue, 5, 6};
    // Hand 3 lacks a value for the node and for the first action only, so each of its values must
    // be judged alone.
    values.ev = {{1, 1, 1, noValue, 1, 1}, {2, 2, 2, 2, 2, 2}};
    const auto combos = acesCombos();
    const auto list = SolverReadOuts::combos(v, values, aces, combos, 0);
    // 0.0049 and the single-precision 0.005 (just below it) are left out.
    ASSERT_EQ(list.size(), 3u);
    // Hands 1, 3 and 5 remain in their old order, so list positions 0, 1 and 2 stand for them.
    EXPECT_EQ(list[0].name, Combos::name(combos[1]));
    EXPECT_FLOAT_EQ(static_cast<float>(list[0].weight), 0.006f);
    EXPECT_EQ(list[1].name, Combos::name(combos[3]));
    ASSERT_EQ(list[1].parts.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(list[1].parts[0]), 0.2f);
    EXPECT_FALSE(list[1].value.has_value());
    ASSERT_EQ(list[1].actionValues.size(), 2u);
    // A missing value keeps its place in the list, so that an index still leads to the same
    // action.
    EXPECT_FALSE(list[1].actionValues[0].has_value());
    EXPECT_EQ(list[1].actionValues[1], 2.0);
    EXPECT_EQ(list[2].value, 6.0);

    // Without values: parts but no values; the other player: names and weights only.
    const auto bare = SolverReadOuts::combos(v, std::nullopt, aces, combos, 0);
    EXPECT_EQ(bare[1].parts.size(), 2u);
    // Without values the list is empty, not one absent entry for each action.
    EXPECT_TRUE(bare[1].actionValues.empty());
    const auto other = SolverReadOuts::combos(v, values, aces, combos, 1);
    // Each hand of this player has a reach of 0.25, so all six pass the bound. The values are
    // passed in, yet stay out because player 1 does not act here.
    ASSERT_EQ(other.size(), 6u);
    EXPECT_TRUE(other[0].parts.empty());
    EXPECT_FALSE(other[0].value.has_value());
}

TEST(SolverReadOuts, SentRangesAreRoundedToHundredths) {
    HandRange r;
    const std::vector<std::pair<double, double>> cases = {
        {0.004, 0}, {0.006, 0.01}, {0.333333, 0.33}, {0.666666, 0.67}, {1, 1}, {0, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) r.weights[i] = cases[i].first;
    const HandRange out = SolverReadOuts::rounded(r);
    // Compared without a tolerance: the rounded weight must be the very number that the literal
    // gives, such as 0.33.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(out.weights[i], cases[i].second) << cases[i].first;
}

TEST(SolverReadOuts, RareNodes) {
    const SolverPath root, dealt = {SolverStep::card(5)}, acted = {SolverStep::action(0)};
    // A reach of 0 does not make a node rare while the path holds no action, be it empty or a
    // dealt card alone.
    EXPECT_FALSE(SolverReadOuts::isRare(root, 0, 0));
    EXPECT_FALSE(SolverReadOuts::isRare(dealt, 0, 0));
    // One of the two numbers below 0.01 is enough; 0.01 itself is not rare.
    EXPECT_TRUE(SolverReadOuts::isRare(acted, 0.0099, 1));
    EXPECT_TRUE(SolverReadOuts::isRare(acted, 1, 0.0099));
    EXPECT_FALSE(SolverReadOuts::isRare(acted, 0.01, 0.5));
}

TEST(SolverReadOuts, StatusText) {
    using S = std::optional<std::string>;
    EXPECT_EQ(SolverReadOuts::statusText(false, false, 0, {}, 0), S{});
    // The second flag alone gives the building text; with the first flag set, 0 iterations give no
    // text.
    EXPECT_EQ(SolverReadOuts::statusText(false, true, 0, {}, 0), S{"Building the tree\u2026"});
    EXPECT_EQ(SolverReadOuts::statusText(true, false, 0, {}, 0), S{});
    // The exploitability is a share of the pot, so 0.0042 reads 0.42%. When it is absent, its part
    // goes together with its separator, as in the next case, where 12.4 s also loses its decimal
    // and 9.5 s here does not.
    EXPECT_EQ(SolverReadOuts::statusText(true, true, 1234, 0.0042, 9.5),
              S{"1,234 iterations \u00b7 exploitable for 0.42% of the pot \u00b7 9.5 s"});
    EXPECT_EQ(SolverReadOuts::statusText(true, false, 7, {}, 12.4), S{"7 iterations \u00b7 12 s"});
}

TEST(SolverReadOuts, Crumbs) {
    EXPECT_EQ(SolverModel::actionCrumb(0, action(SolverActionKind::check)), "OOP check");
    EXPECT_EQ(SolverModel::actionCrumb(1, action(SolverActionKind::bet, 3.3)), "IP bet 3.3");
    EXPECT_EQ(SolverModel::actionCrumb(0, action(SolverActionKind::raise, 12)), "OOP raise to 12");
    // All-in takes the place of the verb, whatever the kind, and the amount stays.
    EXPECT_EQ(SolverModel::actionCrumb(1, action(SolverActionKind::bet, 97.5, true)), "IP all-in 97.5");
    EXPECT_EQ(SolverModel::actionCrumb(0, action(SolverActionKind::fold)), "OOP fold");
    EXPECT_EQ(SolverModel::actionCrumb(1, action(SolverActionKind::call)), "IP call");
    EXPECT_EQ(SolverModel::cardCrumb(Cards::parseList("7h").value()[0]), "7\u2665");
    EXPECT_EQ(SolverModel::cardCrumb(Cards::parseList("Kd").value()[0]), "K\u2666");
    EXPECT_EQ(SolverModel::cardCrumb(Cards::parseList("Tc").value()[0]), "T\u2663");
}

TEST(SolverColors, Ramps) {
    using K = SolverActionKind;
    // The colour halfway along the ramp from the first aggressive action to the last.
    const SolverColor mid{0.94, 0.465, 0.28};
    const auto near = [](const SolverColor& a, const SolverColor& b) {
        return std::abs(a.red - b.red) < 1e-12 && std::abs(a.green - b.green) < 1e-12 &&
               std::abs(a.blue - b.blue) < 1e-12;
    };
    auto c = SolverColors::colors({action(K::check), action(K::bet), action(K::bet), action(K::bet, 0, true)});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], SolverColors::passive);
    EXPECT_EQ(c[1], SolverColors::firstAggressive);
    // Three aggressive actions sit at 0, 1/2 and 1 of the ramp, so the second gets the middle. The
    // check before them takes no place on it.
    EXPECT_TRUE(near(c[2], mid));
    EXPECT_TRUE(near(c[3], SolverColors::lastAggressive));

    c = SolverColors::colors({action(K::fold), action(K::call), action(K::raise)});
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], SolverColors::fold);
    EXPECT_EQ(c[1], SolverColors::passive);
    // A lone aggressive action gets the middle of the ramp, not either end.
    EXPECT_TRUE(near(c[2], mid));

    EXPECT_TRUE(SolverColors::colors({}).empty());
    EXPECT_EQ(SolverColors::colors({action(K::check)}), std::vector<SolverColor>{SolverColors::passive});
}
