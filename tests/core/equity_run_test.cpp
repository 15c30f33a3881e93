#include <gtest/gtest.h>

#include <cmath>

#include "core/equity.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

EquityRequest request(std::vector<HandRange> ranges, const char* board = "", std::vector<CardId> dead = {}) {
    EquityRequest r;
    r.ranges = std::move(ranges);
    r.board = cards(board);
    r.dead = std::move(dead);
    return r;
}

std::string failure(const EquityRequest& r) {
    auto result = Equity::run(r);
    return result.ok() ? "(ran)" : result.error().description();
}

}  // namespace

// Each check in turn, the first failing one reported.
TEST(EquityRun, ChecksInOrder) {
    const HandRange aa = range({"AcAd"});
    const HandRange kk = range({"KcKd"});
    struct Case {
        EquityRequest req;
        const char* sentence;
    };
    std::vector<Case> cases;
    cases.push_back({request({aa}), "Equity needs 2 to 6 players, not 1."});
    cases.push_back({request({aa, kk, kk, kk, kk, kk, kk}), "Equity needs 2 to 6 players, not 7."});
    cases.push_back({request({}), "Equity needs 2 to 6 players, not 0."});
    {
        // The board's length is checked before any card id.
        auto r = request({aa, kk});
        r.board = {0, 1, 2, 3, 4, 60};
        cases.push_back({r, "The board has more than 5 cards."});
    }
    cases.push_back({request({aa, kk}, "", {52}), "A card id is not valid."});
    cases.push_back({request({aa, kk}, "", {-1}), "A card id is not valid."});
    {
        // An invalid id anywhere comes before a repeated one.
        auto r = request({aa, kk});
        r.board = {0, 0};
        r.dead = {99};
        cases.push_back({r, "A card id is not valid."});
    }
    cases.push_back({request({aa, kk}, "2c3c4c", cards("3c")), "A card is on the board or in the dead cards two times."});
    cases.push_back({request({aa, kk}, "", {14, 14}), "A card is on the board or in the dead cards two times."});
    cases.push_back({request({aa, HandRange{}}), "Player 2 has no hands. Add hands to the range."});
    cases.push_back({request({range({"AsKs"}), kk}, "As7d2c"), "Player 1 has no hands that can be dealt with this board."});
    cases.push_back({request({aa, kk}, "", cards("Kc")), "Player 2 has no hands that can be dealt with this board."});
    // Only the first player without hands is reported.
    cases.push_back({request({aa, HandRange{}, range({"AsKs"})}, "As"), "Player 2 has no hands. Add hands to the range."});
    {
        // The cards come before the ranges.
        auto r = request({aa, HandRange{}}, "2c2d", cards("2d"));
        cases.push_back({r, "A card is on the board or in the dead cards two times."});
    }
    {
        auto r = request({fullRange(), fullRange()});
        r.mode = EquityMode::exact;
        cases.push_back({r, "Exact needs about 2 hours. Use Auto or Monte Carlo."});
    }
    for (const auto& c : cases) EXPECT_EQ(failure(c.req), c.sentence);
}

TEST(EquityRun, WorkEstimate) {
    // Full against full before the flop: 1,712,304 runouts; exact refuses it.
    auto full = request({fullRange(), fullRange()});
    auto prepared = Equity::prepare(full);
    ASSERT_TRUE(prepared.ok());
    EXPECT_EQ(prepared->evaluations, 6'021'406'055'808.0);
    EXPECT_EQ(prepared->liveMasks[0].size(), 1326u);
    full.mode = EquityMode::exact;
    auto tooLarge = Equity::run(full);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().kind, EquityError::Kind::tooLarge);
    EXPECT_NEAR(tooLarge.error().seconds, 6690.45, 0.01);

    // Weights of 0 and combinations that hold a board or dead card are not live;
    // the estimate ignores clashes between the players' cards.
    HandRange r = range({"AcAd", "AhAs", "KcKd", "QcQd"});
    r.weights[static_cast<size_t>(combo("QcQd"))] = 0;
    auto few = Equity::prepare(request({r, range({"AcKd", "2c2d"})}, "Kd", cards("Ah")));
    ASSERT_TRUE(few.ok());
    EXPECT_EQ(few->liveMasks[0], (std::vector<CardMask>{Combos::masks[static_cast<size_t>(combo("AcAd"))]}));
    EXPECT_EQ(few->liveWeights[1], (std::vector<double>{1}));
    EXPECT_EQ(few->np, 2);
    EXPECT_EQ(few->toDeal, 4);
    EXPECT_EQ(few->evaluations, 2 * Equity::choose(52 - 2 - 4, 4));
    EXPECT_EQ(few->usedMask, Cards::maskOf(cards("KdAh")));
    EXPECT_EQ(few->boardMask, Cards::maskOf(cards("Kd")));

    // A full board has one runout.
    auto river = Equity::prepare(request({range({"AcAd"}), range({"KcKd", "QcQd"})}, "2h3h4h5s7s"));
    ASSERT_TRUE(river.ok());
    EXPECT_EQ(river->evaluations, 2 * 1 * 2);
}

TEST(EquityRun, MethodChoice) {
    // 100 against 100 live combinations on a flop: 19,800,000 evaluations; auto enumerates.
    auto flop = request({liveOn(100, 1, "Ks7d2c"), liveOn(100, 2, "Ks7d2c")}, "Ks7d2c");
    EXPECT_EQ(Equity::prepare(flop)->evaluations, 19'800'000);
    auto enumerated = Equity::run(flop);
    ASSERT_TRUE(enumerated.ok());
    EXPECT_EQ(enumerated->mode, EquityMode::exact);
    EXPECT_TRUE(enumerated->finished);

    // Full against full before the flop: auto samples.
    auto preflop = request({fullRange(), fullRange()});
    preflop.samples = 1000;
    auto sampled = Equity::run(preflop);
    ASSERT_TRUE(sampled.ok());
    EXPECT_EQ(sampled->mode, EquityMode::mc);

    // The budget decides, inclusively; mc always samples; exact below its limit enumerates.
    auto r = request({range({"AhKd", "AcKc"}), range({"QcQd"})}, "Ks7d2c");
    r.samples = 1000;
    const double estimate = Equity::prepare(r)->evaluations;
    const std::tuple<EquityMode, double, EquityMode> cases[] = {
        {EquityMode::auto_, estimate, EquityMode::exact},
        {EquityMode::auto_, estimate - 1, EquityMode::mc},
        {EquityMode::auto_, std::nan(""), EquityMode::mc},
        {EquityMode::mc, 1e300, EquityMode::mc},
        {EquityMode::exact, 0, EquityMode::exact},
    };
    for (auto [mode, budget, used] : cases) {
        r.mode = mode;
        r.budget = budget;
        auto result = Equity::run(r);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->mode, used) << rawValue(mode) << " " << budget;
        EXPECT_TRUE(result->finished);
    }
}

TEST(EquityRun, Choose) {
    const std::tuple<int, int, double> cases[] = {
        {48, 5, 1'712'304}, {45, 2, 990}, {52, 5, 2'598'960}, {5, 0, 1}, {5, 5, 1},
        {5, 6, 0}, {5, -1, 0}, {0, 0, 1}, {46, 1, 46},
    };
    for (auto [n, k, value] : cases) EXPECT_EQ(Equity::choose(n, k), value) << n << " over " << k;
}

// So many dead cards that the board cannot be completed: every mode fails at once.
TEST(EquityRun, TooFewCardsLeftCannotDeal) {
    std::vector<CardId> dead;
    for (CardId c = 0; c < 52; ++c)
        if (c != 48 && c != 49 && c != 44 && c != 45 && c != 0) dead.push_back(c);
    // Left: Ac Ad Kc Kd 2c; two players take four of them, one card for five board cards.
    for (EquityMode mode : {EquityMode::auto_, EquityMode::exact, EquityMode::mc}) {
        auto r = request({range({"AcAd"}), range({"KcKd"})}, "", dead);
        r.mode = mode;
        auto prepared = Equity::prepare(r);
        ASSERT_TRUE(prepared.ok());
        EXPECT_EQ(prepared->evaluations, 0);
        EXPECT_EQ(failure(r), "These ranges cannot be dealt together.") << rawValue(mode);
    }
}

// A result always names the method that produced it, and equity is share over total.
TEST(EquityRun, ExactResultShape) {
    auto r = request({range({"AhKd"}), range({"QcQd"})}, "Ks7d2c");
    auto result = Equity::run(r);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->mode, EquityMode::exact);
    EXPECT_EQ(result->players.size(), 2u);
    EXPECT_EQ(result->progress, 1);
    EXPECT_EQ(result->stderr_, 0);
    EXPECT_GE(result->seconds, 0);
    for (const auto& pl : result->players) {
        EXPECT_EQ(pl.equity, pl.share / result->total);
        EXPECT_EQ(pl.stderr_, 0);
    }
}
