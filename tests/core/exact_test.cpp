/*
 * Checks exact runs of Equity::run against a deliberately simple enumeration, known counts and
 * hand-worked showdowns. BruteForce deals one combination to each player, completes the board and
 * scores it, adding everything up in one Figures, which expectMatches then compares with the
 * engine's result. Both sides rank hands with the same evaluator, so these tests cover dealing,
 * counting and weighting, not the ranking of hands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/equity.hpp"
#include "core/evaluator.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Weighted sums over all runouts, with one entry per player in each vector. A tie adds its full
// weight to every tied player but only a part to each share, so the shares add up to the total
// while wins and ties together can exceed it.
struct Figures {
    std::vector<double> win, tie, share;
    double total = 0;
};

// Every deal and every runout, one at a time, written as plainly as possible.
class BruteForce {
public:
    BruteForce(const std::vector<HandRange>& ranges, const std::vector<CardId>& board, const std::vector<CardId>& dead)
        : ranges_(ranges), board_(board) {
        // Board and dead cards are marked before any deal, so neither a hole card nor a runout can
        // take them.
        for (CardId c : board) used_[static_cast<size_t>(c)] = true;
        for (CardId c : dead) used_[static_cast<size_t>(c)] = true;
        const size_t np = ranges.size();
        f_.win.assign(np, 0);
        f_.tie.assign(np, 0);
        f_.share.assign(np, 0);
        holes_.resize(np);
    }

    // The figures add up in f_ and are not cleared here, so one object serves for one run.
    Figures run() {
        deal(0, 1.0);
        return f_;
    }

private:
    // Gives this player each live combination in turn and recurses to the next player. The weight
    // is the product of the weights chosen so far: 0.5 and then 0.25 reach the board as 0.125.
    void deal(size_t player, double weight) {
        if (player == ranges_.size()) {
            std::vector<CardId> runout = board_;
            complete(0, runout, weight);
            return;
        }
        for (int c = 0; c < Combos::count; ++c) {
            const double w = ranges_[player].weights[static_cast<size_t>(c)];
            const auto [a, b] = Combos::cards[static_cast<size_t>(c)];
            // The used cards include the hands of earlier players, so combinations that clash are
            // dropped here and add nothing to the total.
            if (w <= 0 || used_[a] || used_[b]) continue;
            used_[a] = used_[b] = true;
            holes_[player] = {a, b};
            deal(player + 1, weight * w);
            // Both cards must be freed again before the next combination, or later deals would be
            // lost.
            used_[a] = used_[b] = false;
        }
    }

    // Adds free cards in rising id order, so each set of board cards is counted once and not once
    // per ordering. With a flop and two players 45 cards are free, which gives 45 * 44 / 2 = 990
    // runouts. A full board is scored at once, and with too few free cards nothing is scored.
    void complete(CardId from, std::vector<CardId>& board, double weight) {
        if (board.size() == 5) {
            score(board, weight);
            return;
        }
        for (CardId c = from; c < 52; ++c) {
            if (used_[static_cast<size_t>(c)]) continue;
            board.push_back(c);
            complete(c + 1, board, weight);
            board.pop_back();
        }
    }

    void score(const std::vector<CardId>& board, double weight) {
        std::vector<std::uint32_t> values;
        // The hands are read in player order, so values[m] belongs to player m.
        for (const auto& [a, b] : holes_) {
            std::vector<CardId> seven = board;
            seven.push_back(a);
            seven.push_back(b);
            values.push_back(evaluate(Cards::maskOf(seven)));
        }
        const std::uint32_t best = *std::max_element(values.begin(), values.end());
        const auto winners = static_cast<double>(std::count(values.begin(), values.end(), best));
        for (size_t m = 0; m < values.size(); ++m) {
            if (values[m] != best) continue;
            if (winners == 1) f_.win[m] += weight;
            else f_.tie[m] += weight;
            // Two winners of a runout of weight 0.5 get 0.25 each, while the tie figure of both
            // grows by the whole 0.5.
            f_.share[m] += weight / winners;
        }
        // Added once per runout, not once per player, which makes share over total the equity.
        f_.total += weight;
    }

    std::vector<HandRange> ranges_;
    std::vector<CardId> board_;
    // Indexed by card id. Holds the board, the dead cards and the hands dealt on the current path
    // of the recursion.
    std::array<bool, 52> used_{};
    std::vector<std::pair<CardId, CardId>> holes_;
    Figures f_;
};

// The tolerance is relative, but with a floor: an expected 0 still allows a difference of 1e-12,
// where a purely relative bound would demand exact equality.
void expectClose(double actual, double expected, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::max(std::fabs(expected), 1e-3)) << what;
}

// The expected total must not be zero, because the equity is worked out by dividing by it.
void expectMatches(const EquityResult& r, const Figures& f, const std::string& what) {
    expectClose(r.total, f.total, what + " total");
    ASSERT_EQ(r.players.size(), f.win.size());
    for (size_t m = 0; m < f.win.size(); ++m) {
        const std::string who = what + " player " + std::to_string(m + 1);
        expectClose(r.players[m].win, f.win[m], who + " win");
        expectClose(r.players[m].tie, f.tie[m], who + " tie");
        expectClose(r.players[m].share, f.share[m], who + " share");
        expectClose(r.players[m].equity, f.share[m] / f.total, who + " equity");
    }
}

EquityRequest exactRequest(std::vector<HandRange> ranges, std::vector<CardId> board, std::vector<CardId> dead = {}) {
    EquityRequest r;
    r.ranges = std::move(ranges);
    r.board = std::move(board);
    r.dead = std::move(dead);
    // Auto could choose sampling, whose figures would not match an enumeration.
    r.mode = EquityMode::exact;
    return r;
}

// A random range of a few combinations that avoid the given cards, weights 0.25, 0.5 or 1.
HandRange randomRange(std::mt19937& rng, CardMask avoid, int count) {
    const double weights[] = {0.25, 0.5, 1};
    HandRange r;
    while (count > 0) {
        const auto c = static_cast<size_t>(rng() % Combos::count);
        // Only a new combination that avoids the given cards lowers the count, so at least that
        // many must exist or the loop does not end.
        if (Combos::masks[c] & avoid || r.weights[c] > 0) continue;
        r.weights[c] = weights[rng() % 3];
        --count;
    }
    return r;
}

}  // namespace

// Random small cases against the plain enumeration: 2 to 4 players, turn and river
// boards, sometimes a dead card, weights 0.25, 0.5 and 1.
TEST(Exact, MatchesBruteForceOnRandomCases) {
    std::mt19937 rng(20240611);
    for (int n = 0; n < 40; ++n) {
        const int np = 2 + n % 3;
        CardMask taken = 0;
        auto board = randomCards(rng, n % 2 == 0 ? 4 : 5, taken);
        // n % 4 == 1 holds only for odd n, so the dead card comes only with river boards.
        auto dead = randomCards(rng, n % 4 == 1 ? 1 : 0, taken);
        std::vector<HandRange> ranges;
        for (int m = 0; m < np; ++m) ranges.push_back(randomRange(rng, taken, 1 + static_cast<int>(rng() % 5)));
        const std::string what = "case " + std::to_string(n) + " board " + Cards::listText(board);
        const Figures f = BruteForce(ranges, board, dead).run();
        auto r = Equity::run(exactRequest(ranges, board, dead));
        // Small ranges can clash in every deal. The engine must then report an error, as there is
        // no total to divide by.
        if (f.total == 0) {
            ASSERT_FALSE(r.ok()) << what;
            EXPECT_EQ(r.error().kind, EquityError::Kind::cannotDeal) << what;
            continue;
        }
        ASSERT_TRUE(r.ok()) << what << ": " << r.error().description();
        EXPECT_TRUE(r->finished);
        EXPECT_EQ(r->progress, 1);
        expectMatches(*r, f, what);
    }
}

// Larger and earlier cases: many pairs of combinations (each pair its own unit), and
// flops and an open board with few pairs (the deals of a pair shared out).
TEST(Exact, MatchesBruteForceOnLargerCases) {
    struct Case {
        std::vector<HandRange> ranges;
        const char* board;
        const char* dead;
    };
    std::mt19937 rng(5);
    const CardMask turn = Cards::maskOf(cards("Ks7d2c9h"));
    const CardMask flop = Cards::maskOf(cards("Ks7d2c"));
    // The long dead list of the last case keeps the plain enumeration short: with 29 cards dead,
    // 17 are left for three board cards, 680 runouts for each pair of hands instead of 15,180.
    const std::vector<Case> cases = {
        {{randomRange(rng, turn, 45), randomRange(rng, turn, 40)}, "Ks7d2c9h", ""},
        {{randomRange(rng, flop, 3), randomRange(rng, flop, 2), randomRange(rng, flop, 3)}, "Ks7d2c", ""},
        {{range({"AhKd"}), range({"QcQd"}), randomRange(rng, flop | Cards::maskOf(cards("AhKdQcQd")), 4)}, "Ks7d2c", "8h"},
        {{range({"AhAd"}), range({"7c6c"}), range({"QsJs", "2h2d"}), range({"Tc9d"})}, "Ks7d2c", ""},
        {{range({"AhAd"}), weighted({{"KcKd", 0.5}, {"Kh2h", 0.25}})}, "Ks7d", "3c4c5c6c8c9cTcJcQcAc3d4d5d6d8d9dTdJdQd3h4h5h6h7h8h9hThJhQh"},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const auto& c = cases[n];
        const Figures f = BruteForce(c.ranges, cards(c.board), cards(c.dead)).run();
        auto r = Equity::run(exactRequest(c.ranges, cards(c.board), cards(c.dead)));
        ASSERT_TRUE(r.ok()) << n << ": " << r.error().description();
        expectMatches(*r, f, "case " + std::to_string(n));
    }
}

TEST(Exact, KnownTotals) {
    auto pre = Equity::run(exactRequest({range({"AcAd"}), range({"KhKs"})}, {}));
    ASSERT_TRUE(pre.ok());
    // Four hole cards leave 48, and 48 over 5 is 1,712,304. The two win counts and one tie count
    // add up to it, as a tied runout appears in both players' tie figures. Whole counts and halves
    // are exact in a double, so plain equality holds.
    EXPECT_EQ(pre->total, 1'712'304);
    EXPECT_EQ(pre->players[0].win, 1'388'072);
    EXPECT_EQ(pre->players[1].win, 317'694);
    EXPECT_EQ(pre->players[0].tie, 6'538);
    EXPECT_EQ(pre->players[1].tie, 6'538);
    EXPECT_EQ(pre->players[0].share, 1'388'072 + 3'269);
    EXPECT_TRUE(pre->summary().starts_with("Exact · 1,712,304 runouts · ")) << pre->summary();

    auto flop = Equity::run(exactRequest({range({"AhKd"}), range({"QcQd"})}, cards("Ks7d2c")));
    ASSERT_TRUE(flop.ok());
    EXPECT_EQ(flop->total, 990);
    EXPECT_EQ(flop->players[0].win, 903);
    EXPECT_EQ(flop->players[1].win, 87);
    EXPECT_EQ(flop->players[0].tie, 0);
    EXPECT_DOUBLE_EQ(flop->players[0].equity, 903.0 / 990);
}

// River boards: each deal scored once; ties split in sixtieths; weights count in proportion.
TEST(Exact, RiverShowdowns) {
    // A royal flush on the board: every deal ties.
    auto royal = Equity::run(exactRequest({range({"2c3d", "4c5d"}), range({"7h8h"})}, cards("AsKsQsJsTs")));
    ASSERT_TRUE(royal.ok());
    // Two combinations against one on a full board make two deals with one runout each.
    EXPECT_EQ(royal->total, 2);
    for (const auto& pl : royal->players) {
        EXPECT_EQ(pl.win, 0);
        EXPECT_EQ(pl.tie, 2);
        EXPECT_EQ(pl.equity, 0.5);
    }

    // Three players: two straights tie, the third has nothing; player 1 at half weight.
    auto twoOfThree = Equity::run(exactRequest(
        {weighted({{"Tc3c", 0.5}}), range({"Td4d"}), range({"5s6s"})}, cards("AhKhQdJc2s")));
    ASSERT_TRUE(twoOfThree.ok());
    // The only deal weighs 0.5 * 1 * 1. The two ten-high hole cards complete the same ace-high
    // straight and halve that weight, yet each tie figure keeps all of it.
    EXPECT_EQ(twoOfThree->total, 0.5);
    EXPECT_EQ(twoOfThree->players[0].share, 0.25);
    EXPECT_EQ(twoOfThree->players[1].share, 0.25);
    EXPECT_EQ(twoOfThree->players[2].share, 0);
    EXPECT_EQ(twoOfThree->players[0].tie, 0.5);

    // Three players who all play the board: 20 sixtieths each.
    auto all = Equity::run(exactRequest({range({"2c3d"}), range({"2d3c"}), range({"2h3h"})}, cards("AsKsQsJsTs")));
    ASSERT_TRUE(all.ok());
    for (const auto& pl : all->players) EXPECT_DOUBLE_EQ(pl.share, 1.0 / 3);
}

TEST(Exact, CannotDeal) {
    // Players 1 and 2 hold only the same two cards: not one deal.
    auto same = Equity::run(exactRequest({range({"AcAd"}), range({"AcAd"})}, {}));
    ASSERT_FALSE(same.ok());
    EXPECT_EQ(same.error().kind, EquityError::Kind::cannotDeal);
    // Players 1 and 2 fit together, but player 3 never fits beside them.
    auto third = Equity::run(exactRequest({range({"AcAd"}), range({"KcKd"}), range({"AcKc", "AdKd"})}, cards("2h3h4h")));
    // Each hand of player 3 holds one of player 1's aces and one of player 2's kings, so the clash
    // appears only once all three are dealt.
    ASSERT_FALSE(third.ok());
    EXPECT_EQ(third.error().kind, EquityError::Kind::cannotDeal);
}

// A player's weights count only relative to each other: tiny weights give the same
// equities as ordinary ones, and the weighted figures scale with them.
TEST(Exact, TinyWeights) {
    struct Case {
        const char* name;
        std::vector<HandRange> ranges;
        const char* board;
    };
    std::mt19937 rng(18);
    const CardMask flop = Cards::maskOf(cards("Ks7d2c"));
    const std::vector<Case> cases = {
        {"aces against kings", {range({"AcAd", "AhAs", "AdAh"}), range({"KcKd", "KhKs"})}, ""},
        {"three players on a flop", {randomRange(rng, flop, 4), randomRange(rng, flop, 3), randomRange(rng, flop, 5)}, "Ks7d2c"},
    };
    for (const auto& c : cases) {
        // The reference is the engine's own run with unscaled weights, so this test checks scaling
        // and not the figures themselves.
        auto ordinary = Equity::run(exactRequest(c.ranges, cards(c.board)));
        ASSERT_TRUE(ordinary.ok()) << c.name;
        for (double factor : {1e-200, 1e200}) {
            // Every player scaled: the weighted figures may leave the doubles' range, the equities may not.
            std::vector<HandRange> all = c.ranges;
            for (auto& r : all)
                for (double& w : r.weights) w *= factor;
            auto scaled = Equity::run(exactRequest(all, cards(c.board)));
            ASSERT_TRUE(scaled.ok()) << c.name << " " << factor << ": " << scaled.error().description();
            // With every player scaled, the product for two players is already near 1e-400 or
            // 1e400, beyond a double. Only the equities, in which the factor cancels out, can be
            // compared.
            for (size_t m = 0; m < all.size(); ++m)
                expectClose(scaled->players[m].equity, ordinary->players[m].equity, c.name);

            // Only the first player scaled: every weighted figure scales with it.
            std::vector<HandRange> first = c.ranges;
            for (double& w : first[0].weights) w *= factor;
            auto one = Equity::run(exactRequest(first, cards(c.board)));
            ASSERT_TRUE(one.ok()) << c.name;
            // The figure is divided by the factor rather than the expectation multiplied: at
            // 1e-200 both numbers would lie far below the floor in expectClose, and any tiny value
            // would pass.
            expectClose(one->total / factor, ordinary->total, c.name);
            for (size_t m = 0; m < first.size(); ++m) {
                expectClose(one->players[m].equity, ordinary->players[m].equity, c.name);
                expectClose(one->players[m].win / factor, ordinary->players[m].win, c.name);
                expectClose(one->players[m].share / factor, ordinary->players[m].share, c.name);
            }
        }
    }
}
