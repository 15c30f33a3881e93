/*
 * Compares the values that PostflopSolver::nodeValue computes at fold, showdown and chance nodes
 * with a brute-force sum. The random tests build a spot, draw a reach for the opponent's hands,
 * let nodeValue fill one value for each hand of the traverser, and have expectMatches compare
 * these with Reference::value. They cover boards of five, four and three cards, so that none, one
 * or two cards are still to come. The last test uses two hands for each player, where the payoffs
 * can be worked out directly from the leaf.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/evaluator.hpp"
#include "solver_fixtures.hpp"

using namespace brindmoor;
using test::cards;
using test::sizes;

namespace {

// A plain reference: every pair of hands, every card still to come.
struct Reference {
    // Solver and reach are held by reference, so both must outlive this object, and a later change
    // to the reach vector is seen by the next value() call. reach is indexed like the hands of
    // player 1 - p, not those of p.
    const PostflopSolver& s;
    int p;
    const std::vector<float>& reach;

    // Sum over opponent hands sharing no card with h or the dealt cards of reach x payoff,
    // averaged over the final cards; also the sum of absolute terms, for the tolerance.
    std::pair<double, double> value(int h, const SolverNode& leaf, const std::vector<CardId>& dealt) const {
        const int o = 1 - p;
        const int ownCombo = s.hands()[static_cast<size_t>(p)][static_cast<size_t>(h)];
        CardMask known = Cards::maskOf(s.spot().board) | Cards::maskOf(dealt);
        // A hand that shares a card with the board or the dealt cards cannot be held, so the
        // solver is expected to give it 0.
        if (Combos::masks[static_cast<size_t>(ownCombo)] & known) return {0, 0};
        const int toCome = 5 - static_cast<int>(s.spot().board.size()) - static_cast<int>(dealt.size());
        std::vector<std::vector<CardId>> runouts;
        // A fold pays the same whatever cards would follow, so one empty runout stands for all of
        // them.
        if (leaf.kind == SolverNode::Kind::fold || toCome == 0) {
            runouts.push_back({});
        } else {
            // Starting b above a lists each pair of cards once. A flop leaves 49 cards and so 49 *
            // 48 / 2 = 1176 runouts, before those that touch either hand are skipped below.
            for (int a = 0; a < 52; ++a) {
                if (known & Cards::bit(a)) continue;
                if (toCome == 1) runouts.push_back({a});
                else
                    for (int b = a + 1; b < 52; ++b)
                        if (!(known & Cards::bit(b))) runouts.push_back({a, b});
            }
        }
        double total = 0, magnitude = 0;
        for (const auto& runout : runouts) {
            const CardMask extra = Cards::maskOf(runout);
            if (Combos::masks[static_cast<size_t>(ownCombo)] & extra) continue;
            const CardMask finalBoard = known | extra;
            for (size_t j = 0; j < s.hands()[static_cast<size_t>(o)].size(); ++j) {
                const int other = s.hands()[static_cast<size_t>(o)][j];
                const CardMask om = Combos::masks[static_cast<size_t>(other)];
                // This also drops the opponent's copy of the traverser's own combination, since
                // the two share both cards.
                if ((om & Combos::masks[static_cast<size_t>(ownCombo)]) || (om & finalBoard)) continue;
                double payoff = 0;
                if (leaf.kind == SolverNode::Kind::fold) {
                    // leaf.player is the one who folded: that player loses the amount, and the
                    // other wins it less the rake.
                    payoff = leaf.player == p ? -leaf.amount : leaf.amount - leaf.rake;
                } else {
                    const auto mine = evaluate(Combos::masks[static_cast<size_t>(ownCombo)] | finalBoard);
                    const auto theirs = evaluate(om | finalBoard);
                    // On a tie each player gets the stake back but bears half of the rake, so the
                    // payoff is slightly negative.
                    payoff = mine > theirs ? leaf.amount - leaf.rake : mine < theirs ? -leaf.amount : -leaf.rake / 2.0;
                }
                total += reach[j] * payoff;
                magnitude += std::fabs(reach[j] * payoff);
            }
        }
        // Each pair of hands leaves exactly this many runouts.
        const int cardsLeft = 48 - static_cast<int>(s.spot().board.size()) - static_cast<int>(dealt.size());
        // The 48 comes from 52 cards less the four in the two hands. On a four-card board with
        // nothing dealt, 44 rivers remain and each counts 1/44. On a flop, 45 cards remain and
        // each of the 990 pairs counts 2 / (45 * 44) = 1/990.
        const double weight = toCome == 0 || leaf.kind == SolverNode::Kind::fold ? 1
                              : toCome == 1 ? 1.0 / cardsLeft
                                            : 2.0 / (cardsLeft * (cardsLeft - 1.0));
        return {total * weight, magnitude * weight};
    }
};

// About 15 in 100 entries are exactly 0, so hands without reach are covered too; the others lie
// between 0 and 1. The generator is passed by reference, so successive calls give different
// vectors.
std::vector<float> randomReach(std::mt19937& rng, size_t n) {
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<float> r(n);
    for (auto& x : r) x = u(rng) < 0.15f ? 0.0f : u(rng);
    return r;
}

void expectMatches(const std::vector<float>& got, const Reference& ref, const SolverNode& leaf,
                   const std::vector<CardId>& dealt, const char* what) {
    for (size_t h = 0; h < got.size(); ++h) {
        const auto [expected, magnitude] = ref.value(static_cast<int>(h), leaf, dealt);
        // The tolerance follows the sum of absolute terms, because wins and losses can cancel to
        // nearly 0 while their rounding errors remain. With a magnitude of 200 it is about 0.002.
        EXPECT_NEAR(got[h], expected, 1e-5 * magnitude + 1e-6) << what << " hand " << h << " traverser " << ref.p;
    }
}

SolverSpot randomSpot(std::mt19937& rng, const std::string& board, const char* bets, double rake) {
    SolverSpot s;
    s.board = cards(board);
    s.oop = test::randomRange(rng, 40, s.board);
    s.ip = test::randomRange(rng, 50, s.board);
    // A few combinations held by both.
    for (int h : {Combos::index(cards("8c")[0], cards("8d")[0]), Combos::index(cards("3s")[0], cards("4s")[0])}) {
        // Hands held by both players exercise the removal of shared cards, where a combination
        // must not be counted against itself.
        s.oop.weights[static_cast<size_t>(h)] = 0.6;
        s.ip.weights[static_cast<size_t>(h)] = 0.9;
    }
    s.tree = SolverTreeConfig(sizes(bets), sizes("none"));
    s.tree.rake = rake;
    s.tree.rakeCap = rake > 0 ? 3 : 0;
    return s;
}

}  // namespace

TEST(ChanceValues, FoldAndShowdownAgainstReference) {
    std::mt19937 rng(7);
    // River: bet all-in, call -> a showdown; bet, fold -> a fold leaf. Board with a
    // pair and a possible flush gives ties of many kinds.
    for (double rake : {0.0, 0.05}) {
        const auto solver = test::solver(randomSpot(rng, "Ts9s9d4c2s", "a", rake));
        ASSERT_TRUE(solver);
        test::TestArena scratch;
        for (int p = 0; p < 2; ++p) {
            const auto reach = randomReach(rng, solver->hands()[static_cast<size_t>(1 - p)].size());
            const Reference ref{*solver, p, reach};
            std::vector<float> out(solver->hands()[static_cast<size_t>(p)].size());
            for (auto kind : {SolverNode::Kind::showdown, SolverNode::Kind::fold}) {
                // Visits every leaf of this kind: each search starts one past the last hit, and a
                // negative index ends the loop.
                for (int at = test::firstNode(*solver, kind); at >= 0; at = test::firstNode(*solver, kind, at + 1)) {
                    const SolverNode& leaf = solver->tree().nodes()[static_cast<size_t>(at)];
                    solver->nodeValue(at, -1, -1, p, reach.data(), out.data(), WalkMode::average, scratch.arena);
                    // nodeValue must hand back all it took from the arena, which lets one scratch
                    // arena serve all the calls.
                    EXPECT_EQ(scratch.arena.used, 0);
                    expectMatches(out, ref, leaf, {}, kind == SolverNode::Kind::fold ? "fold" : "showdown");
                }
            }
        }
    }
}

TEST(ChanceValues, TurnChanceAndAllInShowdownsAgainstReference) {
    std::mt19937 rng(11);
    for (double rake : {0.0, 0.05}) {
        // Stack 0 on the turn: check, check, chance, check, check, showdown.
        SolverSpot checkDown = randomSpot(rng, "Kh8h8c3d", "a", rake);
        // With nothing left to bet, the tree is a single line of checks, so its last node is the
        // showdown below the chance node.
        checkDown.tree.stack = 0;
        const auto solver = test::solver(checkDown);
        ASSERT_TRUE(solver);
        test::TestArena scratch;
        const int chance = test::firstNode(*solver, SolverNode::Kind::chance);
        const SolverNode& showdown = solver->tree().nodes().back();
        ASSERT_EQ(showdown.kind, SolverNode::Kind::showdown);
        for (int p = 0; p < 2; ++p) {
            const auto reach = randomReach(rng, solver->hands()[static_cast<size_t>(1 - p)].size());
            std::vector<float> out(solver->hands()[static_cast<size_t>(p)].size());
            // The call starts at the chance node, so the solver itself has to average over the
            // rivers. The reference gets the showdown leaf with no dealt cards and does the same
            // averaging by listing them.
            solver->nodeValue(chance, -1, -1, p, reach.data(), out.data(), WalkMode::average, scratch.arena);
            // The same as a showdown with one card to come.
            expectMatches(out, Reference{*solver, p, reach}, showdown, {}, "turn chance");
        }

        // An all-in call on the turn: a showdown leaf with the river to come.
        const auto allIn = test::solver(randomSpot(rng, "Kh8h8c3d", "a", rake));
        ASSERT_TRUE(allIn);
        const int at = test::firstNodeAt(*allIn, SolverNode::Kind::showdown, 0);
        const SolverNode& leaf = allIn->tree().nodes()[static_cast<size_t>(at)];
        // Depth 0 means that no chance node lies above the leaf, so on this four-card board the
        // river is still open.
        ASSERT_EQ(leaf.depth, 0);
        for (int p = 0; p < 2; ++p) {
            const auto reach = randomReach(rng, allIn->hands()[static_cast<size_t>(1 - p)].size());
            std::vector<float> out(allIn->hands()[static_cast<size_t>(p)].size());
            allIn->nodeValue(at, -1, -1, p, reach.data(), out.data(), WalkMode::average, scratch.arena);
            expectMatches(out, Reference{*allIn, p, reach}, leaf, {}, "turn all-in");
        }
    }
}

TEST(ChanceValues, FlopAllInShowdownsAgainstReference) {
    std::mt19937 rng(5);
    SolverSpot spot = randomSpot(rng, "Jd7c2h", "a", 0.05);
    // These ranges replace the ones randomSpot drew, including the combinations it gave to both
    // players.
    spot.oop = test::randomRange(rng, 12, spot.board);
    spot.ip = test::randomRange(rng, 14, spot.board);
    const auto solver = test::solver(spot);
    ASSERT_TRUE(solver);
    test::TestArena scratch;
    // Bet all-in, call on the flop: two cards to come. Then after check, check and
    // a turn card, an all-in on the turn: the river to come, the turn card removed.
    const int flopAllIn = test::firstNodeAt(*solver, SolverNode::Kind::showdown, 0);
    const int turnAllIn = test::firstNodeAt(*solver, SolverNode::Kind::showdown, 1);
    ASSERT_GE(flopAllIn, 0);
    ASSERT_GT(turnAllIn, 0);
    const CardId turn = cards("Qs")[0];
    int turnIndex = 0;
    // The solver takes the turn card by its position among the cards not on the board, so this
    // counts the free cards below it. If the card had id 40 and two board cards had lower ids, the
    // index would be 38.
    for (int c = 0; c < turn; ++c) turnIndex += (Cards::maskOf(spot.board) & Cards::bit(c)) ? 0 : 1;
    for (int p = 0; p < 2; ++p) {
        auto reach = randomReach(rng, solver->hands()[static_cast<size_t>(1 - p)].size());
        const Reference ref{*solver, p, reach};
        std::vector<float> out(solver->hands()[static_cast<size_t>(p)].size());
        solver->nodeValue(flopAllIn, -1, -1, p, reach.data(), out.data(), WalkMode::average, scratch.arena);
        expectMatches(out, ref, solver->tree().nodes()[static_cast<size_t>(flopAllIn)], {}, "flop all-in");

        // Below a dealt card the opponent's hands holding it have no reach.
        for (size_t j = 0; j < reach.size(); ++j)
            if (Combos::masks[static_cast<size_t>(solver->hands()[static_cast<size_t>(1 - p)][j])] & Cards::bit(turn))
                reach[j] = 0;
        solver->nodeValue(turnAllIn, turnIndex, -1, p, reach.data(), out.data(), WalkMode::average, scratch.arena);
        // With the turn passed as dealt, one card is to come and 48 - 3 - 1 = 44 rivers remain for
        // each pair of hands. Traverser hands that hold the turn card are expected to be 0.
        expectMatches(out, Reference{*solver, p, reach}, solver->tree().nodes()[static_cast<size_t>(turnAllIn)],
                      {turn}, "turn all-in on a flop board");
    }
}

TEST(ChanceValues, EmptyReachAndIdenticalCombinations) {
    // Both players hold only 8c8d and 9c9d: the identical combination never meets itself.
    SolverSpot s;
    s.board = cards("AsKsQh7d2c");
    s.oop = test::combos("8c8d 9c9d");
    s.ip = test::combos("8c8d 9c9d");
    s.tree = SolverTreeConfig(sizes("a"), sizes("none"));
    s.tree.rake = 0.1;
    const auto solver = test::solver(s);
    ASSERT_TRUE(solver);
    test::TestArena scratch;
    // Entry 0 is 8c8d and entry 1 is 9c9d. With a reach of 1 for both, each hand meets only the
    // other combination, so an expected value is a single payoff and not a sum of two.
    const std::vector<float> reach{1, 1}, none{0, 0};
    std::vector<float> out(2);
    const int showdown = test::firstNode(*solver, SolverNode::Kind::showdown);  // check, check
    const SolverNode& leaf = solver->tree().nodes()[static_cast<size_t>(showdown)];
    solver->nodeValue(showdown, -1, -1, 0, reach.data(), out.data(), WalkMode::train, scratch.arena);
    EXPECT_FLOAT_EQ(out[0], -leaf.amount);               // 88 loses to 99 only
    EXPECT_FLOAT_EQ(out[1], leaf.amount - leaf.rake);    // 99 beats 88 only
    solver->nodeValue(showdown, -1, -1, 0, none.data(), out.data(), WalkMode::train, scratch.arena);
    // No reach must give exactly 0, not merely a value near it, so the comparison has no
    // tolerance.
    EXPECT_EQ(out, (std::vector<float>{0, 0}));
    const int fold = test::firstNode(*solver, SolverNode::Kind::fold);
    solver->nodeValue(fold, -1, -1, 0, reach.data(), out.data(), WalkMode::train, scratch.arena);
    const SolverNode& folded = solver->tree().nodes()[static_cast<size_t>(fold)];
    EXPECT_FLOAT_EQ(out[0], folded.player == 0 ? -folded.amount : folded.amount - folded.rake);
    solver->nodeValue(fold, -1, -1, 0, none.data(), out.data(), WalkMode::train, scratch.arena);
    EXPECT_EQ(out, (std::vector<float>{0, 0}));

    // Two hands of the same strength each lose half the rake against each other.
    SolverSpot tie = s;
    // The board is a royal flush, which neither pair can improve, so the two hands always tie.
    tie.board = cards("AsKsQsJsTs");
    const auto tied = test::solver(tie);
    tied->nodeValue(test::firstNode(*tied, SolverNode::Kind::showdown), -1, -1, 0, reach.data(), out.data(),
                    WalkMode::train, scratch.arena);
    // The rake comes from the leaf of the first solver; only the board differs, and the
    // checked-down pot is the same.
    EXPECT_FLOAT_EQ(out[0], -0.5f * leaf.rake);
    // Without rake a tie is worth nothing and a win exactly the amount.
    SolverSpot noRake = s;
    noRake.tree.rake = 0;
    const auto plain = test::solver(noRake);
    // Reuses the node index found in the first tree, which relies on the rake not changing the
    // shape of the tree.
    plain->nodeValue(showdown, -1, -1, 0, reach.data(), out.data(), WalkMode::train, scratch.arena);
    EXPECT_FLOAT_EQ(out[1], leaf.amount);
    tie.tree.rake = 0;
    const auto plainTie = test::solver(tie);
    plainTie->nodeValue(test::firstNode(*plainTie, SolverNode::Kind::showdown), -1, -1, 0, reach.data(), out.data(),
                        WalkMode::train, scratch.arena);
    EXPECT_EQ(out, (std::vector<float>{0, 0}));
}
