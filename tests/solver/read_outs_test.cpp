/*
 * Checks what a PostflopSolver reports about a node reached by a path of steps from the root. A
 * path mixes action steps and dealt cards; view turns it into board, pot, reach and strategy,
 * values gives the worth per hand, and range turns a view's reach back into weights per
 * combination. The tests build a solver from one small flop spot, run a few iterations where the
 * strategy matters, then compare the read-outs with numbers worked out by hand or by the equity
 * code. The last test reads from a second thread during a solve.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/equity.hpp"
#include "solver_fixtures.hpp"

using namespace brindmoor;
using test::cards;
using test::sizes;

namespace {

using Path = SolverPath;
// Steps count from 0 in the order of the node's actions. At this spot's root 0 is check, 1 the bet
// of 5 and 2 all-in; facing a bet, 0 is fold and 1 call.
SolverStep act(int i) { return SolverStep::action(i); }
SolverStep card(const char* c) { return SolverStep::card(cards(c)[0]); }

// Flop Td9d6h, pot 10, stack 50: bets 50% and all-in, raises all-in.
SolverSpot flopSpot() {
    SolverSpot s;
    s.board = cards("Td9d6h");
    // Some combinations clash with the board, such as Td9d here and 6h5h for IP, so the root test
    // has hands to leave out. AA and AhQh do the same for the Ah dealt later.
    s.oop = test::rangeText("AA,KK,T9s,87s,AhQh,Ad5d");
    s.ip = test::rangeText("QQ,TT,J8s,KhQh,AcKc,65s");
    s.tree = SolverTreeConfig(sizes("50,a"), sizes("a"));
    s.tree.stack = 50;
    return s;
}

// The target of 0, the huge time limit and a check interval far above any n used here leave the
// iteration count as the stop that is meant to end the solve.
SolveOptions iterations(int n) {
    SolveOptions o;
    o.target = 0;
    o.maxIterations = n;
    o.maxSeconds = 1e9;
    o.threads = 4;
    o.checkEvery = 1 << 30;
    return o;
}

// Gives the position in the player's own hand list, which indexes reach, strategy and values, not
// the combination number. A combination the player does not hold gives the list's size, so a
// caller unsure of it must compare before indexing.
size_t handIndex(const PostflopSolver& s, int player, const char* combo) {
    const auto cs = cards(combo);
    const auto& hs = s.hands()[static_cast<size_t>(player)];
    return static_cast<size_t>(std::find(hs.begin(), hs.end(), Combos::index(cs[0], cs[1])) - hs.begin());
}

}  // namespace

TEST(ReadOuts, RootBeforeAnyIteration) {
    const auto s = test::solver(flopSpot());
    ASSERT_TRUE(s);
    const auto v = s->view({}).value();
    EXPECT_EQ(v.kind, SolverNode::Kind::action);
    EXPECT_EQ(v.player, 0);
    EXPECT_EQ(v.street, 0);
    EXPECT_EQ(v.board, cards("Td9d6h"));
    EXPECT_EQ(v.pot, 10);
    EXPECT_EQ(v.commit, (std::array<double, 2>{0, 0}));
    EXPECT_EQ(v.actions, s->tree().actions(0));
    ASSERT_EQ(v.actions.size(), 3u);
    for (int p = 0; p < 2; ++p)
        for (size_t h = 0; h < s->hands()[static_cast<size_t>(p)].size(); ++h)
            EXPECT_EQ(v.reach[static_cast<size_t>(p)][h],
                      static_cast<float>((p == 0 ? s->spot().oop : s->spot().ip)
                                             .weights[static_cast<size_t>(s->hands()[static_cast<size_t>(p)][h])]));
    // Nothing has been accumulated yet, so each hand plays its three actions equally.
    for (const auto& row : v.strategy)
        for (float x : row) EXPECT_EQ(x, 1.0f / 3);
    for (double f : v.frequency) EXPECT_NEAR(f, 1.0 / 3, 1e-7);
    // The root's ranges are the starting weights, without the hands a board card blocks.
    for (int p = 0; p < 2; ++p) {
        HandRange expected = p == 0 ? s->spot().oop : s->spot().ip;
        for (int c = 0; c < Combos::count; ++c)
            if (Combos::masks[static_cast<size_t>(c)] & Cards::maskOf(s->spot().board))
                expected.weights[static_cast<size_t>(c)] = 0;
        // Reach is held as float, so this exact comparison suits starting weights that float
        // represents exactly, such as 1; a weight like 0.3 would come back slightly changed.
        EXPECT_EQ(s->range(p, v), expected);
    }
}

TEST(ReadOuts, PathErrors) {
    const auto s = test::solver(flopSpot());
    const Path checkCheck = {act(0), act(0)};
    Path river = {act(0), act(0), card("2c"), act(0), act(0)};
    // Sentences number actions from 1 while steps count from 0, so act(7) is reported as action 8
    // and act(-1) as action 0. Card numbers outside 0 to 51 have no name and print as "?". A fold
    // or a called all-in ends the path even on the flop, so no card may follow it.
    const std::pair<Path, const char*> cases[] = {
        {{card("2c")}, "The path has a card where a player must act."},
        {{act(7)}, "This node has no action 8."},
        {{act(-1)}, "This node has no action 0."},
        {{act(0), act(3)}, "This node has no action 4."},
        {{act(0), act(0), act(0)}, "The path has an action where a card must come."},
        {{act(0), act(0), SolverStep::card(52)}, "The card ? is on the board."},
        {{act(0), act(0), SolverStep::card(-1)}, "The card ? is on the board."},
        {{act(0), act(0), card("Td")}, "The card Td is on the board."},
        {{act(0), act(0), card("2c"), act(0), act(0), card("2c")}, "The card 2c is on the board."},
        {{act(0), act(0), card("2c"), act(0), act(0), card("9d")}, "The card 9d is on the board."},
        {{act(1), act(0), act(0)}, "The path goes past the end of the hand."},
        {{act(1), act(0), card("2c")}, "The path goes past the end of the hand."},
        {{act(2), act(1), act(0)}, "The path goes past the end of the hand."},
        {{act(0), act(0), card("2c"), act(0), act(0), card("3c"), act(0), act(0), act(0)},
         "The path goes past the end of the hand."},
    };
    for (const auto& [path, sentence] : cases) {
        const auto v = s->view(path);
        ASSERT_FALSE(v.ok()) << sentence;
        EXPECT_EQ(v.error(), SolverError::path(sentence));
        EXPECT_EQ(s->values(path).error(), SolverError::path(sentence));
    }
    EXPECT_TRUE(s->view(checkCheck).ok());
    EXPECT_TRUE(s->view(river).ok());
    // A node waiting for a card, a fold and a called all-in: nobody chooses an action there, so
    // there is nothing to value.
    for (const Path& p : {checkCheck, Path{act(1), act(0)}, Path{act(2), act(1)}})
        EXPECT_EQ(s->values(p).error(), SolverError::path("Values need a node where a player acts."));
}

TEST(ReadOuts, DealtCardsRemoveHands) {
    const auto s = test::solver(flopSpot());
    s->solve(iterations(3));
    const auto v = s->view({act(0), act(0), card("Ah"), act(0)}).value();
    EXPECT_EQ(v.board, cards("Td9d6hAh"));
    EXPECT_EQ(v.street, 1);
    EXPECT_EQ(v.player, 1);
    bool sawAh = false;
    for (int p = 0; p < 2; ++p)
        for (size_t h = 0; h < s->hands()[static_cast<size_t>(p)].size(); ++h) {
            const bool holdsAh = Combos::masks[static_cast<size_t>(s->hands()[static_cast<size_t>(p)][h])] &
                                 Cards::bit(cards("Ah")[0]);
            // Without a hand holding Ah the loop would check nothing, so the test also demands
            // that it met one.
            sawAh |= holdsAh;
            if (holdsAh) {
                EXPECT_EQ(v.reach[static_cast<size_t>(p)][h], 0.0f);
            }
        }
    EXPECT_TRUE(sawAh);
    // Its range leaves out every combination without reach.
    const HandRange r = s->range(0, v);
    for (size_t h = 0; h < s->hands()[0].size(); ++h)
        EXPECT_EQ(r.weights[static_cast<size_t>(s->hands()[0][h])] > 0, v.reach[0][h] > 0);
    EXPECT_EQ(r.weights[static_cast<size_t>(Combos::index(cards("Ah")[0], cards("Ad")[0]))], 0);

    // Values below the dealt card: NaN for every hand holding it.
    const auto values = s->values({act(0), act(0), card("Ah")}).value();
    // The ev table has one row per action and node has one value per hand, both indexed by hand
    // position. NaN marks a hand without a value; it never equals itself, so it must be tested
    // with isnan.
    const size_t ahqh = handIndex(*s, 0, "AhQh");
    for (const auto& row : values.ev) EXPECT_TRUE(std::isnan(row[ahqh]));
    EXPECT_TRUE(std::isnan(values.node[ahqh]));
    EXPECT_FALSE(std::isnan(values.node[handIndex(*s, 0, "KcKd")]));
}

TEST(ReadOuts, ViewsOfLeavesAndFrequencies) {
    const auto s = test::solver(flopSpot());
    s->solve(iterations(10));
    // OOP bets 5, IP folds.
    const auto fold = s->view({act(1), act(0)}).value();
    EXPECT_EQ(fold.kind, SolverNode::Kind::fold);
    EXPECT_EQ(fold.player, 1);
    // The uncalled bet stays in the pot: 10 + 5 = 15. The player reported at a fold is the one who
    // folded.
    EXPECT_EQ(fold.pot, 15);
    EXPECT_EQ(fold.commit, (std::array<double, 2>{5, 0}));
    EXPECT_TRUE(fold.actions.empty());
    EXPECT_TRUE(fold.strategy.empty());
    EXPECT_TRUE(fold.frequency.empty());

    // Frequencies are the reach-weighted shares and add up to 1; each strategy row is
    // the acting player's average strategy.
    const auto v = s->view({act(1)}).value();
    double total = 0;
    for (double f : v.frequency) total += f;
    EXPECT_NEAR(total, 1, 1e-6);
    double reach = 0, called = 0;
    for (size_t h = 0; h < v.reach[1].size(); ++h) {
        reach += v.reach[1][h];
        // Row 1 is the call. Each hand counts by its reach: hands with reach 1 and 0.5 that call
        // 40% and 100% of the time give (0.4 + 0.5) / 1.5 = 0.6.
        called += static_cast<double>(v.reach[1][h]) * v.strategy[1][h];
    }
    EXPECT_NEAR(v.frequency[1], called / reach, 1e-12);
    // Child ids lie in one flat list, where a node's action i is found at firstChild + i; here
    // that is the node after the bet of 5. On the flop both runout arguments are -1.
    EXPECT_EQ(v.strategy, s->averageStrategy(s->tree().children()[static_cast<size_t>(s->nodes()[0].firstChild + 1)], -1, -1));
    // A read-out never needs more than it is given: bad nodes and runouts give nothing.
    EXPECT_TRUE(s->averageStrategy(-1, -1, -1).empty());
    EXPECT_TRUE(s->averageStrategy(1000000, -1, -1).empty());
    EXPECT_TRUE(s->averageStrategy(s->tree().children()[static_cast<size_t>(s->nodes()[0].firstChild)] + 100, 99, 0).empty());
    SolverView foreign = v;
    foreign.reach[0].resize(3);
    // Position 3 is the first one past the shortened reach, so its hand must get weight 0 instead
    // of a read beyond the end.
    EXPECT_EQ(s->range(0, foreign).weights[static_cast<size_t>(s->hands()[0][3])], 0);
    EXPECT_EQ(s->range(2, v), HandRange{});

    // A hand no opponent hand can meet has no value: IP holds only AhKh there.
    SolverSpot blocked = flopSpot();
    blocked.ip = test::combos("AhKh");
    const auto b = test::solver(blocked);
    const auto values = b->values({}).value();
    EXPECT_TRUE(std::isnan(values.ev[0][handIndex(*b, 0, "AhQh")]));
    EXPECT_FALSE(std::isnan(values.ev[0][handIndex(*b, 0, "AcAd")]));
}

// Values are measured from the start of the spot: the starting pot belongs to nobody, so a folding
// player loses just the chips added since then.
TEST(ReadOuts, FoldValueIsMinusWhatWasPutIn) {
    const auto s = test::solver(flopSpot());
    s->solve(iterations(10));
    // OOP bets 5, IP raises all-in to 50: OOP folds having put in 5 since the start.
    // After check, check, 2c, OOP bets 10 on the turn: IP folds having put in 0.
    const std::pair<Path, float> cases[] = {
        {{act(1), act(2)}, -5.0f},
        {{act(0), act(0), card("2c"), act(1)}, 0.0f},
    };
    for (const auto& [path, expected] : cases) {
        const auto values = s->values(path).value();
        const auto v = s->view(path).value();
        ASSERT_EQ(v.actions[0].kind, SolverActionKind::fold);
        int defined = 0;
        for (float x : values.ev[0]) {
            // Hands without a value are skipped, and the count afterwards makes sure the test did
            // not skip them all.
            if (std::isnan(x)) continue;
            ++defined;
            EXPECT_NEAR(x, expected, 1e-4);
        }
        EXPECT_GT(defined, 0);
    }
}

TEST(ReadOuts, CallingAFlopAllInEarnsTheEquity) {
    const auto s = test::solver(flopSpot());
    s->solve(iterations(10));
    const Path facing = {act(2)};  // OOP all-in for 50; IP folds or calls
    const auto v = s->view(facing).value();
    ASSERT_EQ(v.actions[1].kind, SolverActionKind::call);
    const auto values = s->values(facing).value();
    // OOP's range is weighted by how often each hand goes all-in, so the equity is taken against
    // the hands IP really faces here.
    const HandRange villain = s->range(0, v);
    const double pot = 10, stake = pot / 2 + 50;
    for (const char* combo : {"QcQs", "KhQh", "AcKc", "8c7c" /* not held */, "6s5s"}) {
        const size_t h = handIndex(*s, 1, combo);
        if (h >= s->hands()[1].size()) continue;
        EquityRequest request;
        request.ranges = {test::combos(combo), villain};
        request.board = s->spot().board;
        request.mode = EquityMode::exact;
        const auto equity = Equity::run(request);
        ASSERT_TRUE(equity.ok()) << combo;
        // Each side stakes 50 plus half the starting pot, 55 in all, and the other half-pot of 5
        // moves the result to the scale of the fold values. Equity 1 gives 55 + 5 = 60, the pot of
        // 10 and OOP's 50; equity 0 gives -55 + 5 = -50; equity 0.5 gives 5.
        const double expected = stake * (2 * equity->players[0].equity - 1) + pot / 2;
        EXPECT_NEAR(values.ev[1][h], expected, 1e-4 * pot) << combo;
    }
}

TEST(ReadOutsConcurrency, FixedDataWhileSolving) {
    SolverSpot spot = flopSpot();
    spot.board = cards("Td9d6h2c");
    const auto s = test::solver(spot);
    // Taken before the solve, so the reader's call to range works on a finished copy. The reader
    // keeps to size, hands, spot and range, and does not call view or values while the strategy
    // changes.
    const auto root = s->view({}).value();
    // The reader reads once before the solve starts, then on until it ends.
    std::atomic<bool> reading{false}, done{false};
    std::thread reader([&] {
        std::int64_t seen = 0;
        do {
            seen += s->size().nodes + static_cast<std::int64_t>(s->hands()[0].size()) +
                    static_cast<std::int64_t>(s->spot().board.size());
            seen += s->range(1, root).weights[0] > 0 ? 1 : 0;
            reading = true;
        } while (!done.load());
        EXPECT_GT(seen, 0);
    });
    while (!reading.load()) std::this_thread::yield();
    SolveOptions o = iterations(6);
    o.threads = 8;
    s->solve(o);
    // Must come before the join, since the reader loops until it sees this flag.
    done = true;
    reader.join();
    EXPECT_EQ(s->iterations(), 6);
}
