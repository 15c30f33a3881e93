#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/equity.hpp"
#include "core/exact.hpp"
#include "core/runout_sweep.hpp"
#include "core/steady_time.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

struct Case {
    std::string name;
    std::vector<HandRange> ranges;
    std::vector<CardId> board, dead;
};

// Within 1e-9 relative; a zero must be an exact zero.
void expectSame(double sweep, double pairs, const std::string& what) {
    EXPECT_LE(std::fabs(sweep - pairs), 1e-9 * std::max(std::fabs(sweep), std::fabs(pairs))) << what << ": " << sweep
                                                                                               << " against " << pairs;
}

// The runout sweep gives the figures of enumerating the pairs of combinations one by one.
void expectSweepMatchesPairs(const Case& c) {
    EquityRequest req;
    req.ranges = c.ranges;
    req.board = c.board;
    req.dead = c.dead;
    auto prepared = Equity::prepare(req);
    ASSERT_TRUE(prepared.ok()) << c.name << ": " << prepared.error().description();
    auto sweep = runRunoutSweep(*prepared, nullptr, nullptr, steadyNanoseconds());
    auto pairs = runExactByDeals(*prepared, nullptr, nullptr, steadyNanoseconds());
    ASSERT_EQ(sweep.ok(), pairs.ok()) << c.name;
    if (!pairs.ok()) {
        EXPECT_EQ(sweep.error(), pairs.error()) << c.name;
        return;
    }
    EXPECT_TRUE(sweep->finished);
    EXPECT_EQ(sweep->progress, 1);
    expectSame(sweep->total, pairs->total, c.name + " total");
    for (size_t m = 0; m < 2; ++m) {
        const auto& s = sweep->players[m];
        const auto& p = pairs->players[m];
        const std::string who = c.name + " player " + std::to_string(m + 1);
        expectSame(s.win, p.win, who + " win");
        expectSame(s.tie, p.tie, who + " tie");
        expectSame(s.share, p.share, who + " share");
        expectSame(s.equity, p.equity, who + " equity");
    }
}

std::vector<CardId> deal(std::mt19937& rng, int count, CardMask& taken) {
    std::vector<CardId> out;
    while (static_cast<int>(out.size()) < count) {
        const auto c = static_cast<CardId>(rng() % 52);
        if (taken & Cards::bit(c)) continue;
        taken |= Cards::bit(c);
        out.push_back(c);
    }
    return out;
}

// `count` combinations avoiding `taken`, with weights from the list or, when it is
// empty, arbitrary weights in (0, 1].
HandRange randomRange(std::mt19937& rng, int count, CardMask taken, const std::vector<double>& weights) {
    HandRange r;
    std::uniform_real_distribution<double> any(0.0, 1.0);
    while (count > 0) {
        const auto c = static_cast<size_t>(rng() % Combos::count);
        if (r.weights[c] > 0) continue;
        // Now and then a combination on a board card: it is simply not live.
        if (Combos::masks[c] & taken && rng() % 8 != 0) continue;
        r.weights[c] = weights.empty() ? 1 - any(rng) : weights[rng() % weights.size()];
        --count;
    }
    return r;
}

}  // namespace

// Random cases: flop, turn and river boards, weights 0.25, 0.5 and 1 or arbitrary,
// sometimes dead cards, ranges from one combination to a few hundred.
TEST(RunoutSweep, MatchesPairByPairOnRandomCases) {
    std::mt19937 rng(1234);
    const std::vector<double> quarters{0.25, 0.5, 1};
    for (int n = 0; n < 60; ++n) {
        const int boardCards = 3 + n % 3;
        CardMask taken = 0;
        Case c;
        c.board = deal(rng, boardCards, taken);
        c.dead = deal(rng, n % 5 == 0 ? 1 + static_cast<int>(rng() % 3) : 0, taken);
        const int size = n % 4 == 0 ? 150 : 1 + static_cast<int>(rng() % 30);
        const auto& weights = n % 2 == 0 ? quarters : std::vector<double>{};
        c.ranges = {randomRange(rng, size, taken, weights), randomRange(rng, 1 + static_cast<int>(rng() % 40), taken, weights)};
        c.name = "case " + std::to_string(n) + " board " + Cards::listText(c.board) + " dead " + Cards::listText(c.dead);
        expectSweepMatchesPairs(c);
    }
}

TEST(RunoutSweep, MatchesPairByPairBeforeTheFlop) {
    std::mt19937 rng(77);
    CardMask none = 0;
    const std::vector<Case> cases = {
        {"aces against kings", {range({"AcAd"}), range({"KhKs"})}, {}, {}},
        {"narrow ranges, arbitrary weights", {randomRange(rng, 3, 0, {}), randomRange(rng, 3, 0, {})}, {}, {}},
        {"narrow ranges, dead cards", {randomRange(rng, 4, 0, {0.25, 0.5, 1}), randomRange(rng, 2, 0, {0.5, 1})}, {}, deal(rng, 6, none)},
        {"one card on the board", {weighted({{"AhAd", 0.3}, {"7c6c", 0.7}}), weighted({{"KsQs", 0.1}, {"2d2h", 0.9}})}, cards("Td"), {}},
    };
    for (const auto& c : cases) expectSweepMatchesPairs(c);
}

// Pairs and figures that vanish because cards are shared come out as exact zeros.
TEST(RunoutSweep, SharedCardsLeaveExactZeros) {
    const std::vector<Case> cases = {
        // The only weaker hands of player 2 each hold one of player 1's aces.
        {"blocked weaker hands", {weighted({{"AsAh", 0.1}}), weighted({{"AsKd", 0.1}, {"AhKc", 0.2}, {"QcQd", 0.3}})},
         cards("QhQs2c3d4h"), {}},
        // The only stronger hands of player 2 each hold one of player 1's cards.
        {"blocked stronger hands", {weighted({{"9c8c", 0.7}}), weighted({{"9cTc", 0.1}, {"8c7c", 0.2}, {"2d3d", 0.3}})},
         cards("JcQc4s5h"), {}},
        // Every hand of player 2 meets player 1's only hand but one.
        {"one pair left", {range({"AcAd"}), weighted({{"AcKc", 0.3}, {"AdKd", 0.6}, {"7h7s", 0.1}})}, cards("2c3d4h5s"), {}},
    };
    for (const auto& c : cases) expectSweepMatchesPairs(c);
}

TEST(RunoutSweep, CannotDeal) {
    EquityRequest req;
    req.ranges = {range({"AcAd"}), range({"AcAd"})};
    auto prepared = Equity::prepare(req);
    ASSERT_TRUE(prepared.ok());
    auto r = runRunoutSweep(*prepared, nullptr, nullptr, steadyNanoseconds());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, EquityError::Kind::cannotDeal);
}
