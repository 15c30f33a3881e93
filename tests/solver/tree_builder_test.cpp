/*
 * Builds betting trees from small configurations and checks their shape, amounts and refusals.
 * Tests reach a node by following action indices from the root, then compare its actions or fields
 * with numbers that can be worked out by hand. The board count picks the starting street: 3 cards
 * for the flop, 4 for the turn, 5 for the river. River trees keep the sums short because no chance
 * nodes occur in them, and flop trees cover the passage from street to street.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/tree_builder.hpp"
#include "solver_fixtures.hpp"

using namespace brindmoor;
using test::sizes;

namespace {

// Leaves the other settings at their defaults: pot 10, stack 95, at most 4 bets and an all-in
// threshold of 0.67. The worked numbers below depend on these.
SolverTreeConfig example() { return SolverTreeConfig(sizes("33"), sizes("60")); }

SolverTree built(const SolverTreeConfig& c, int boardCount) {
    auto t = SolverTree::build(c, boardCount);
    // EXPECT is used since gtest allows ASSERT only in functions that return void.
    EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error().description());
    return std::move(t).value();
}

// The node reached from the root by the given action indices.
int follow(const SolverTree& t, std::vector<int> path) {
    int node = 0;
    // A node's children sit side by side in one flat list, starting at firstChild, and each entry
    // is a node index. Path {1, 2} takes the root's second child, then that node's third. Nothing
    // checks the index against childCount, so a path must fit the tree.
    for (int a : path) node = t.children()[static_cast<size_t>(t.nodes()[static_cast<size_t>(node)].firstChild + a)];
    return node;
}

// The pot fraction is left out here and checked separately where it matters. The amount is the
// player's total on the current street, not what is added: a raise from 3.3 to 13.26 is written as
// 13.26.
struct Act {
    SolverActionKind kind;
    double to;
    bool allIn;
};

void expectActions(const SolverTree& t, int node, const std::vector<Act>& expected) {
    const auto actions = t.actions(node);
    // Guards the indexing below. A failure leaves this helper but not the test that called it,
    // hence the node number in the message.
    ASSERT_EQ(actions.size(), expected.size()) << "node " << node;
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i].kind, expected[i].kind) << "node " << node << " action " << i;
        EXPECT_NEAR(actions[i].to, expected[i].to, 1e-9) << "node " << node << " action " << i;
        EXPECT_EQ(actions[i].allIn, expected[i].allIn) << "node " << node << " action " << i;
    }
}

using K = SolverActionKind;

}  // namespace

TEST(SolverTreeChecks, RunInOrder) {
    // NaN compares false with everything, so a check written as "pot <= 0" would let it pass.
    // These rows make sure it is refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        // A std::function lets lambdas that capture nan share the table with those that capture
        // nothing.
        std::function<void(SolverTreeConfig&)> edit;
        int boardCount;
        const char* sentence;
    };
    // Many rows break two rules at once to fix which one is reported. With pot 0 and 6 cards the
    // board is named first, and with rake 1 and pot 2e9 the rake comes before the size limit.
    // Moving a check in the builder can therefore fail a row even if each check still works.
    const Case cases[] = {
        {[](SolverTreeConfig& c) { c.pot = 0; }, 6, "The solver needs a board of 3, 4 or 5 cards."},
        {[](SolverTreeConfig&) {}, 2, "The solver needs a board of 3, 4 or 5 cards."},
        {[](SolverTreeConfig& c) { c.pot = 0; c.stack = -1; }, 3, "The pot must be more than 0."},
        {[nan](SolverTreeConfig& c) { c.pot = nan; }, 3, "The pot must be more than 0."},
        {[](SolverTreeConfig& c) { c.stack = -1; c.maxBets = 9; }, 3, "The stack cannot be negative."},
        {[nan](SolverTreeConfig& c) { c.stack = nan; }, 3, "The stack cannot be negative."},
        {[](SolverTreeConfig& c) { c.bets[1].pop_back(); c.maxBets = 0; }, 3, "The bet sizes need 2 players and 3 streets."},
        {[](SolverTreeConfig& c) { c.raises.pop_back(); }, 3, "The bet sizes need 2 players and 3 streets."},
        {[](SolverTreeConfig& c) { c.maxBets = 0; c.rake = 1; }, 3, "The bet cap must be from 1 to 8."},
        {[](SolverTreeConfig& c) { c.maxBets = 9; }, 3, "The bet cap must be from 1 to 8."},
        {[](SolverTreeConfig& c) { c.rake = 1; c.pot = 2e9; }, 3, "The rake must be from 0 to 100 percent."},
        {[](SolverTreeConfig& c) { c.rake = -0.01; }, 3, "The rake must be from 0 to 100 percent."},
        {[nan](SolverTreeConfig& c) { c.rake = nan; }, 3, "The rake must be from 0 to 100 percent."},
        {[](SolverTreeConfig& c) { c.stack = 1e9 + 1; c.minBet = -1; }, 3, "The pot and the stack must be below 1,000,000,000."},
        {[](SolverTreeConfig& c) { c.pot = 1e9 + 1; }, 3, "The pot and the stack must be below 1,000,000,000."},
        {[](SolverTreeConfig& c) { c.minBet = -1; }, 3, "The smallest bet and the all-in limit cannot be negative."},
        {[](SolverTreeConfig& c) { c.allInThreshold = -0.1; c.bets[0][0] = sizes("2x"); }, 3,
         "The smallest bet and the all-in limit cannot be negative."},
        {[](SolverTreeConfig& c) { c.bets[1][2] = sizes("33,2.5x"); }, 5,
         "A size such as 2.5x is for a raise. A bet needs a percent of the pot, or a for all-in."},
    };
    for (const auto& [edit, boardCount, sentence] : cases) {
        // Each row edits a fresh copy, so no broken setting carries over to the next.
        SolverTreeConfig c = example();
        edit(c);
        const auto t = SolverTree::build(c, boardCount);
        ASSERT_FALSE(t.ok()) << sentence;
        EXPECT_EQ(t.error().description(), sentence);
        EXPECT_EQ(t.error().kind, boardCount < 3 || boardCount > 5 ? SolverError::Kind::board : SolverError::Kind::config);
    }
    // The limit value itself still builds, while 1e9 + 1 is refused above.
    SolverTreeConfig bigPot = example();
    bigPot.pot = 1e9;
    bigPot.stack = 1e9;
    EXPECT_TRUE(SolverTree::build(bigPot, 5).ok());
}

TEST(SolverTreeShape, WorkedExample) {
    const SolverTree river = built(example(), 5);
    // By hand: the root and the node after a check make 2 action nodes, and each of the two
    // betting lines adds 4 nodes that face a bet, giving 10. Those 8 facing nodes have a fold and
    // a call leaf each, which is 16, and check-check adds one showdown: 10 + 16 + 1 = 27.
    EXPECT_EQ(river.nodes().size(), 27u);
    EXPECT_EQ(river.actionNodeCount(), 10);
    EXPECT_EQ(built(example(), 4).nodes().size(), 180u);
    EXPECT_EQ(built(example(), 3).nodes().size(), 771u);

    expectActions(river, 0, {{K::check, 0, false}, {K::bet, 3.3, false}});
    EXPECT_NEAR(river.actions(0)[1].potFraction, 0.33, 1e-12);
    // A raise is sized on the pot after calling: 10 + 2 * 3.3 = 16.6, 60% of it is 9.96, and 3.3 +
    // 9.96 = 13.26. The next one is 0.6 * 36.52 + 13.26 = 35.172, rounded to 35.17.
    expectActions(river, follow(river, {1}), {{K::fold, 0, false}, {K::call, 3.3, false}, {K::raise, 13.26, false}});
    EXPECT_NEAR(river.actions(follow(river, {1}))[2].potFraction, 0.6, 1e-12);
    expectActions(river, follow(river, {1, 2}),
                  {{K::fold, 0, false}, {K::call, 13.26, false}, {K::raise, 35.17, false}});
    // The same sum would give about 83.37, which passes 0.67 * 95 = 63.65, so it snaps to the
    // stack. It is also the fourth bet, the last one under the cap, and the reply can only be fold
    // or call.
    expectActions(river, follow(river, {1, 2, 2}),
                  {{K::fold, 0, false}, {K::call, 35.17, false}, {K::raise, 95, true}});
    const int facingAllIn = follow(river, {1, 2, 2, 2});
    expectActions(river, facingAllIn, {{K::fold, 0, false}, {K::call, 95, true}});
    const SolverNode& allInShowdown = river.nodes()[static_cast<size_t>(follow(river, {1, 2, 2, 2, 1}))];
    EXPECT_EQ(allInShowdown.kind, SolverNode::Kind::showdown);
    // The amount is the stake of 95 plus half of the starting pot, 5. The pot holds both stakes:
    // 10 + 2 * 95 = 200.
    EXPECT_FLOAT_EQ(allInShowdown.amount, 100);
    EXPECT_EQ(allInShowdown.pot, 200);

    // Pre-order: every node's children come after it, the fold leaf right after its parent.
    for (size_t i = 0; i < river.nodes().size(); ++i) {
        const SolverNode& n = river.nodes()[i];
        for (int k = 0; k < n.childCount; ++k)
            EXPECT_GT(river.children()[static_cast<size_t>(n.firstChild + k)], static_cast<int>(i));
        // Building leaves both fields at -1, so a fresh tree has neither set.
        EXPECT_EQ(n.storage, -1);
        EXPECT_EQ(n.block, -1);
    }
    EXPECT_EQ(follow(river, {1, 0}), follow(river, {1}) + 1);
}

TEST(SolverTreeShape, WindowDefaultFlopTree) {
    EXPECT_EQ(built(test::windowConfig(), 3).nodes().size(), 735u);
}

TEST(SolverTreeShape, NodeFields) {
    const SolverTree flop = built(example(), 3);
    // Bet 3.3, call: the chance node, then the turn's first decision node.
    const int chance = follow(flop, {1, 1});
    const SolverNode& c = flop.nodes()[static_cast<size_t>(chance)];
    // The chance node still belongs to the street that just ended, with the called bet in its pot:
    // 10 + 2 * 3.3 = 16.6. It has a single child, so the tree itself does not branch by card.
    EXPECT_EQ(c.kind, SolverNode::Kind::chance);
    EXPECT_EQ(c.childCount, 1);
    EXPECT_EQ(c.depth, 0);
    EXPECT_EQ(c.street, 0);
    EXPECT_NEAR(c.pot, 16.6, 1e-9);
    EXPECT_NEAR(c.commit0, 3.3, 1e-9);
    // A chance node offers no actions, yet its child's slot in the action list holds a plain
    // check. That keeps the action list and the child list in step under the same firstChild
    // index.
    expectActions(flop, chance, {});
    EXPECT_EQ(flop.actionList()[static_cast<size_t>(c.firstChild)], (SolverAction{K::check, 0, false, 0}));
    const SolverNode& turn = flop.nodes()[static_cast<size_t>(follow(flop, {1, 1, 0}))];
    EXPECT_EQ(turn.kind, SolverNode::Kind::action);
    EXPECT_EQ(turn.street, 1);
    // Depth counts the chance nodes passed, while street is the absolute street, 0 for the flop.
    // They agree here because the tree starts on the flop.
    EXPECT_EQ(turn.depth, 1);
    EXPECT_EQ(turn.player, 0);
    // Turn bet: 33% of 16.6 = 5.478 -> 5.48.
    expectActions(flop, follow(flop, {1, 1, 0}), {{K::check, 0, false}, {K::bet, 5.48, false}});

    // Facing the flop bet, the fold leaf: the folder, the pot with the bet, its stake.
    const SolverNode& fold = flop.nodes()[static_cast<size_t>(follow(flop, {1, 0}))];
    EXPECT_EQ(fold.kind, SolverNode::Kind::fold);
    EXPECT_EQ(fold.player, 1);
    EXPECT_NEAR(fold.pot, 13.3, 1e-9);
    EXPECT_NEAR(fold.commit0, 3.3, 1e-9);
    EXPECT_EQ(fold.commit1, 0);
    // The folder loses its own stake, 0, plus half of the starting pot, 5. The bet of 3.3 it did
    // not call is not part of this.
    EXPECT_FLOAT_EQ(fold.amount, 5);

    // An all-in call on the flop ends in a showdown on street 0, depth 0.
    const SolverNode& allIn = flop.nodes()[static_cast<size_t>(follow(flop, {1, 2, 2, 2, 1}))];
    EXPECT_EQ(allIn.kind, SolverNode::Kind::showdown);
    EXPECT_EQ(allIn.street, 0);
    EXPECT_EQ(allIn.depth, 0);
}

TEST(SolverTreeSizes, SnappingRoundingAndCaps) {
    struct Case {
        double pot, stack;
        const char* bets;
        const char* raises;
        int maxBets;
        double minBet;
        std::vector<int> path;  // where to look
        std::vector<Act> actions;
    };
    // Thresholds by hand: 0.67 of a stack of 10 is 6.7, so a bet of 7.5 snaps. In the 1.01x row
    // the size would be 5.05, below the floor of 5 + 5 = 10. Merging comes after rounding and
    // snapping, so 75% and all-in with a stack of 5 leave one bet.
    const Case cases[] = {
        // 75% of 10 = 7.5 passes 0.67 of the stack 10: all-in 10.
        {10, 10, "75", "60", 4, 0, {}, {{K::check, 0, false}, {K::bet, 10, true}}},
        // 200% with stack 5: all-in 5.
        {10, 5, "200", "60", 4, 0, {}, {{K::check, 0, false}, {K::bet, 5, true}}},
        // Sizes that meet after rounding count once.
        {1, 95, "33,33.4", "60", 4, 0, {}, {{K::check, 0, false}, {K::bet, 0.33, false}}},
        // ... or after snapping.
        {10, 5, "75,a", "60", 4, 0, {}, {{K::check, 0, false}, {K::bet, 5, true}}},
        // The smallest bet lifts a small bet, and is itself capped by the stack.
        {1, 95, "33", "60", 4, 2, {}, {{K::check, 0, false}, {K::bet, 2, false}}},
        {1, 1, "33", "60", 4, 2, {}, {{K::check, 0, false}, {K::bet, 1, true}}},
        // Cap 1: a bet is called or folded, never raised.
        {10, 95, "33", "60", 1, 0, {1}, {{K::fold, 0, false}, {K::call, 3.3, false}}},
        // Cap 2: the only raise over a bet is all-in.
        {10, 95, "33", "60", 2, 0, {1}, {{K::fold, 0, false}, {K::call, 3.3, false}, {K::raise, 95, true}}},
        // No raise list: no raises.
        {10, 95, "33", "none", 4, 0, {1}, {{K::fold, 0, false}, {K::call, 3.3, false}}},
        // Sizes come out ascending, whatever the list order.
        {10, 95, "a,50,25", "60", 4, 0, {}, {{K::check, 0, false}, {K::bet, 2.5, false}, {K::bet, 5, false},
                                            {K::bet, 95, true}}},
        // A raise below the floor is lifted to the bet faced plus the last increment.
        {10, 95, "50", "1.01x", 4, 0, {1}, {{K::fold, 0, false}, {K::call, 5, false}, {K::raise, 10, false}}},
        // A raise of 3x the bet faced.
        {10, 95, "50", "3x", 4, 0, {1}, {{K::fold, 0, false}, {K::call, 5, false}, {K::raise, 15, false}}},
        // Stack 0: nothing to bet.
        {10, 0, "33", "60", 4, 0, {}, {{K::check, 0, false}}},
    };
    for (const auto& c : cases) {
        SolverTreeConfig config(sizes(c.bets), sizes(c.raises));
        config.pot = c.pot;
        config.stack = c.stack;
        config.maxBets = c.maxBets;
        config.minBet = c.minBet;
        const SolverTree t = built(config, 5);
        // Names the size lists, since messages from expectActions give only node and action
        // numbers.
        SCOPED_TRACE(std::string(c.bets) + " / " + c.raises);
        expectActions(t, follow(t, c.path), c.actions);
    }
    // After snapping, the pot fraction follows the real bet: 10 into 10 is 1.0, not the 0.75 that
    // was asked for.
    SolverTreeConfig snap(sizes("75"), sizes("60"));
    snap.stack = 10;
    EXPECT_NEAR(built(snap, 5).actions(0)[1].potFraction, 1.0, 1e-12);
}

TEST(SolverTreeShape, StackZeroAndRiver) {
    SolverTreeConfig c = example();
    c.stack = 0;
    const SolverTree flop = built(c, 3);
    using NK = SolverNode::Kind;
    // With nothing to bet, both players check on each of three streets, with a chance node between
    // streets: 3 * 2 + 2 + 1 showdown = 9 nodes. The tree does not jump to the showdown even
    // though no money can go in.
    const NK expected[] = {NK::action, NK::action, NK::chance, NK::action, NK::action, NK::chance,
                           NK::action, NK::action, NK::showdown};
    ASSERT_EQ(flop.nodes().size(), std::size(expected));
    for (size_t i = 0; i < flop.nodes().size(); ++i) EXPECT_EQ(flop.nodes()[i].kind, expected[i]) << i;
    EXPECT_EQ(flop.nodes().back().street, 2);
    EXPECT_EQ(flop.nodes().back().depth, 2);

    const SolverTree river = built(example(), 5);
    for (const SolverNode& n : river.nodes()) EXPECT_NE(n.kind, NK::chance);
    const SolverNode& checkedDown = river.nodes()[static_cast<size_t>(follow(river, {0, 0}))];
    EXPECT_EQ(checkedDown.kind, NK::showdown);
    // Streets are numbered from the flop, so a tree that starts on the river is on street 2 and
    // not 0.
    EXPECT_EQ(checkedDown.street, 2);
    EXPECT_EQ(river.firstStreet(), 2);
}

TEST(SolverTreeShape, Rake) {
    SolverTreeConfig c(sizes("200"), sizes("none"));
    c.rake = 0.05;
    c.rakeCap = 3;
    c.stack = 50;
    c.allInThreshold = 2;  // keep the bet of 20 from snapping
    const SolverTree t = built(c, 5);
    // Bet 20 into 10, the all-in call is not available: bet 20, call -> showdown k = 20.
    const SolverNode& called = t.nodes()[static_cast<size_t>(follow(t, {1, 1}))];
    EXPECT_EQ(called.kind, SolverNode::Kind::showdown);
    // The pot is 10 + 2 * 20 = 50, and 2.5 stays under the cap of 3.
    EXPECT_FLOAT_EQ(called.rake, 2.5f);  // 0.05 * 50
    const SolverNode& folded = t.nodes()[static_cast<size_t>(follow(t, {1, 0}))];
    EXPECT_FLOAT_EQ(folded.rake, 0.5f);  // 0.05 * 10: the uncalled bet goes back
    EXPECT_FLOAT_EQ(folded.amount, 5);

    SolverTreeConfig capped(sizes("a"), sizes("none"));
    capped.rake = 0.05;
    capped.rakeCap = 3;
    capped.stack = 50;
    const SolverTree t2 = built(capped, 5);
    const SolverNode& allIn = t2.nodes()[static_cast<size_t>(follow(t2, {1, 1}))];
    // The pot is 10 + 2 * 50 = 110, so 5% would be 5.5 and the cap takes over. The amount below
    // stays 50 + 5 = 55: the rake is kept in its own field and not taken off.
    EXPECT_FLOAT_EQ(allIn.rake, 3);  // min(0.05 * 110, 3)
    EXPECT_FLOAT_EQ(allIn.amount, 55);
}

TEST(SolverTreeShape, NodeLimit) {
    // Eleven bet sizes, six raise sizes and a cap of 8 on three streets go far past the limit. The
    // build has to end with an error here, so the test calls it directly and not through the
    // helper.
    SolverTreeConfig c(sizes("10,20,30,40,50,60,70,80,90,100,a"), sizes("1.5x,2x,2.5x,3x,4x,a"));
    c.maxBets = 8;
    const auto t = SolverTree::build(c, 3);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().description(), "This tree has more than 500,000 nodes. Use fewer bet sizes.");
}
