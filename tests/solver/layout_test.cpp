/*
 * Checks what Layout::build derives from a spot before any solving: the error for a spot it
 * refuses, the hands and pair weight, and the node, slot, block and byte counts that size the
 * solver's memory. The tests start from a river, turn or flop spot, change what they need, and
 * build it through a helper that expects success, or call Layout::build directly where an error is
 * expected. Exact totals are pinned for a river and a flop spot, then traced back to per-node
 * offsets and per-term byte formulas.
 */
#include <gtest/gtest.h>

#include "solver/layout.hpp"
#include "solver_fixtures.hpp"

using namespace brindmoor;
using test::cards;
using test::sizes;

namespace {

// The exact figures in the worked examples depend on these bet sizes, on the hand counts passed in
// and on the pot and stack defaults of SolverTreeConfig, so a change to one of them moves the
// expected numbers.
SolverSpot exampleSpot(const std::string& board, int oopHands, int ipHands) {
    SolverSpot s;
    s.board = cards(board);
    s.oop = test::firstHands(oopHands, s.board);
    s.ip = test::firstHands(ipHands, s.board, 300);
    s.tree = SolverTreeConfig(sizes("33"), sizes("60"));
    return s;
}

// Only for spots that must build: EXPECT_TRUE records a failure but does not leave the function,
// so value() is reached either way.
Layout built(const SolverSpot& s) {
    auto l = Layout::build(s);
    EXPECT_TRUE(l.ok()) << (l.ok() ? "" : l.error().description());
    return std::move(l).value();
}

}  // namespace

TEST(LayoutErrors, BoardsRangesAndDealing) {
    struct Case {
        std::function<void(SolverSpot&)> edit;
        SolverError error;
    };
    // Rows with two faults pin the order of the checks: a two-card board with pot 0 reports the
    // board, a negative stack with an empty OOP range reports the stack, and two empty ranges
    // report player 0. Card numbers outside 0 to 51 give the same error as a repeated card, and a
    // combination of weight 0 does not count as a hand.
    const Case cases[] = {
        {[](SolverSpot& s) { s.board = {0, 0, 5}; }, SolverError::board("A board card is there two times.")},
        {[](SolverSpot& s) { s.board = {0, 4, 52}; }, SolverError::board("A board card is there two times.")},
        {[](SolverSpot& s) { s.board = {0, 4, -1}; }, SolverError::board("A board card is there two times.")},
        {[](SolverSpot& s) { s.board = {0, 4}; s.tree.pot = 0; },
         SolverError::board("The solver needs a board of 3, 4 or 5 cards.")},
        {[](SolverSpot& s) { s.board = {0, 1, 2, 3, 4, 5}; },
         SolverError::board("The solver needs a board of 3, 4 or 5 cards.")},
        {[](SolverSpot& s) { s.tree.stack = -1; s.oop = {}; }, SolverError::config("The stack cannot be negative.")},
        // OOP holds only combinations with a board card.
        {[](SolverSpot& s) { s.oop = test::combos("AsKd AsQh"); }, SolverError::noHands(0)},
        {[](SolverSpot& s) { s.ip = test::combos("7c7d", 0); }, SolverError::noHands(1)},
        {[](SolverSpot& s) { s.oop = {}; s.ip = {}; }, SolverError::noHands(0)},
        // Both hold only the same single combination.
        {[](SolverSpot& s) { s.oop = s.ip = test::combos("7c7d"); }, SolverError::cannotDeal()},
        {[](SolverSpot& s) { s.oop = test::combos("7c7d"); s.ip = test::combos("7c8d 7d8c"); },
         SolverError::cannotDeal()},
    };
    for (const auto& [edit, error] : cases) {
        // Each case edits a fresh, valid spot, so its edit is the only cause of the error.
        SolverSpot s = exampleSpot("AsKsQh7h2c", 10, 10);
        edit(s);
        const auto l = Layout::build(s);
        ASSERT_FALSE(l.ok()) << error.description();
        EXPECT_EQ(l.error(), error);
    }
    EXPECT_EQ(SolverError::noHands(0).description(), "OOP has no hands that can be dealt with this board.");
}

TEST(LayoutPairWeight, HalfWeights) {
    SolverSpot s = exampleSpot("AsKsQh7h2c", 1, 1);
    s.oop = test::combos("8c8d", 0.5);
    s.ip = test::combos("9c9d", 0.5);
    EXPECT_DOUBLE_EQ(built(s).pairWeight, 0.25);
    // 8c9d shares the 8c with OOP's only hand, so no pair is left to deal and build fails instead
    // of returning a pair weight of 0.
    s.ip = test::combos("8c9d", 0.5);
    const auto shared = Layout::build(s);
    ASSERT_FALSE(shared.ok());
    EXPECT_EQ(shared.error(), SolverError::cannotDeal());

    // Against a brute count over all pairs.
    s.oop = test::cells({"88", "AJo", "T9s"}, 0.7);
    s.ip = test::cells({"88", "99", "JT"}, 0.4);
    // One combination at weight 1 among others at 0.4 makes IP's weights uneven, so counting the
    // pairs and multiplying by one product would not give the right sum.
    s.ip.weights[static_cast<size_t>(Combos::index(cards("8c")[0], cards("8d")[0]))] = 1;
    const Layout l = built(s);
    double brute = 0;
    for (int a : l.hands[0])
        for (int b : l.hands[1])
            if (!(Combos::masks[static_cast<size_t>(a)] & Combos::masks[static_cast<size_t>(b)]))
                brute += s.oop.weights[static_cast<size_t>(a)] * s.ip.weights[static_cast<size_t>(b)];
    EXPECT_NEAR(l.pairWeight, brute, 1e-9);
}

TEST(LayoutWorkedExample, RiverSpot) {
    const Layout l = built(exampleSpot("AsKsQh7h2c", 100, 120));
    EXPECT_EQ(l.size.nodes, 27);
    EXPECT_EQ(l.size.actionNodes, 10);
    EXPECT_EQ(l.size.hands, (std::array<int, 2>{100, 120}));
    EXPECT_EQ(l.maxActions, 3);
    EXPECT_EQ(l.height, 7);
    // The 26 nodes below the root are 13 actions for each player: 13 * 100 + 13 * 120 = 2860.
    EXPECT_EQ(l.slots, 2860);
    EXPECT_EQ(l.blocks, 10);
    EXPECT_EQ(l.mainArena, 20200);
    EXPECT_EQ(l.workerArena, 1);
    EXPECT_FALSE(l.compressed);
    // The sum is 64 * 27 for nodes, 8 * 2860 for storage, 8 * 220 for one showdown table and 4 *
    // (20200 + 47) for arenas.
    EXPECT_EQ(l.size.bytes, 107356);
    // Nothing to deal: no all-in tables, turn slices or worker scratch.
    EXPECT_EQ(l.estimate.allInCounts + l.estimate.turnSlices + l.estimate.threadScratch, 0);
    EXPECT_EQ(l.deck.size(), 47u);
    // Hands ascending and without board cards; the deck's index map.
    for (int p = 0; p < 2; ++p)
        for (size_t i = 0; i < l.hands[p].size(); ++i) {
            if (i > 0) {
                EXPECT_LT(l.hands[p][i - 1], l.hands[p][i]);
            }
            EXPECT_FALSE(Combos::masks[static_cast<size_t>(l.hands[p][i])] & Cards::maskOf(cards("AsKsQh7h2c")));
        }
    for (int c = 0; c < 52; ++c) {
        const int i = l.deckIndex[static_cast<size_t>(c)];
        if (i >= 0) {
            EXPECT_EQ(l.deck[static_cast<size_t>(i)], c);
        }
    }
    EXPECT_EQ(l.deckIndex[static_cast<size_t>(cards("As")[0])], -1);
    // Storage goes to decision nodes in index order; other nodes get -1.
    std::int64_t next = 0;
    for (size_t i = 0; i < l.storage.size(); ++i) {
        const SolverNode& n = l.tree.nodes()[i];
        if (n.kind != SolverNode::Kind::action) {
            EXPECT_EQ(l.storage[i], -1);
            continue;
        }
        // A node takes one row of the acting player's hands per action: with two actions and OOP's
        // 100 hands, the next decision node starts 200 slots later.
        EXPECT_EQ(l.storage[i], next);
        next += n.childCount * (n.player == 0 ? 100 : 120);
    }
}

TEST(LayoutWorkedExample, FlopAndTurnSpots) {
    SolverSpot flop = exampleSpot("AsKsQh", 100, 120);
    const Layout l = built(flop);
    EXPECT_EQ(l.slots, 147106740);
    EXPECT_GT(l.slots, 33554432);
    // The spot leaves compress unset, so build chose 16-bit storage by itself; the settings
    // further down override that choice in both directions.
    EXPECT_TRUE(l.compressed);
    EXPECT_EQ(l.deck.size(), 49u);
    // The estimate's terms: node records, storage, one showdown table per final board;
    // the main arena, and the first cards' arenas as far as a walk of the turn reaches;
    // the turn fan-out's slices and each worker thread's scratch for the river.
    const auto terms = [](const Layout& x) {
        const Layout::Estimate& e = x.estimate;
        EXPECT_EQ(x.size.bytes, e.total());
        EXPECT_EQ(e.nodes, 64.0 * x.size.nodes);
        // Turn and river in either order give the same final board, hence 49 * 48 / 2 = 1176
        // tables, each over the 100 + 120 hands of both players.
        EXPECT_EQ(e.showdowns, 8.0 * (49 * 48 / 2) * 220);
        EXPECT_EQ(e.arenas, 4.0 * static_cast<double>(x.mainArena + 49 * x.cardReach));
        EXPECT_EQ(e.turnSlices, 4.0 * 49 * 49 * 120);
        // The thread count is read from the layout, so the check does not depend on the machine.
        EXPECT_EQ(e.threadScratch, 4.0 * x.threads * static_cast<double>(x.riverReach));
        EXPECT_GT(x.cardReach, 120);
        EXPECT_LT(x.cardReach, x.workerArena);
        EXPECT_GT(x.riverReach, 120);
        EXPECT_LE(x.riverReach, x.workerArena);
        return e.storage;
    };
    // Compressed, a slot holds a 16-bit regret and a 16-bit sum, and a block adds one float scale
    // for each; uncompressed, a slot holds two floats and there are no scales.
    EXPECT_EQ(terms(l), 8.0 * static_cast<double>(l.blocks) + 4.0 * static_cast<double>(l.slots));
    flop.compress = false;
    const Layout wide = built(flop);
    EXPECT_FALSE(wide.compressed);
    EXPECT_EQ(terms(wide), 8.0 * static_cast<double>(wide.slots));
    SolverSpot forced = exampleSpot("AsKsQh7h2c", 100, 120);
    forced.compress = true;
    EXPECT_TRUE(built(forced).compressed);
    // Only the storage term changes: 22880 bytes become 80 + 11440, for a total of 95996.
    EXPECT_EQ(built(forced).size.bytes, 107356 - 8 * 2860 + 8 * 10 + 4 * 2860);

    // Runouts per decision node: 1 on the first street, D after one card, D * D after two.
    for (size_t i = 0; i < l.block.size(); ++i) {
        const SolverNode& n = l.tree.nodes()[i];
        if (n.kind != SolverNode::Kind::action) continue;
        // A node's block count is the distance to the next decision node's first block, or to the
        // total for the last one; the nodes between them hold negative entries.
        size_t j = i + 1;
        while (j < l.block.size() && l.block[j] < 0) ++j;
        const std::int64_t end = j < l.block.size() ? l.block[j] : l.blocks;
        // 2401 is 49 * 49, not 49 * 48 = 2352, so pairs that repeat the same card are counted too.
        EXPECT_EQ(end - l.block[i], n.depth == 0 ? 1 : n.depth == 1 ? 49 : 2401) << i;
    }
    const Layout turn = built(exampleSpot("AsKsQh7h", 100, 120));
    EXPECT_EQ(turn.deck.size(), 48u);
    for (size_t i = 0; i < turn.block.size(); ++i)
        if (turn.tree.nodes()[i].kind == SolverNode::Kind::action && turn.tree.nodes()[i].depth == 1) {
            size_t j = i + 1;
            while (j < turn.block.size() && turn.block[j] < 0) ++j;
            const std::int64_t end = j < turn.block.size() ? turn.block[j] : turn.blocks;
            EXPECT_EQ(end - turn.block[i], 48);
        }
}

TEST(LayoutWorkedExample, WideFlopSpotNeedsSixtyFourBitSlots) {
    SolverSpot s;
    s.board = cards("Td9d6h");
    s.oop = HandRange::empty();
    // Every combination gets weight 1; those with a board card drop out, which leaves 49 * 48 / 2
    // = 1176 hands per player.
    for (auto& w : s.oop.weights) w = 1;
    s.ip = s.oop;
    s.tree = SolverTreeConfig(sizes("33,75,a"), sizes("60"));
    const Layout l = built(s);
    // The shift is done in 64 bits because 1 << 32 does not fit in an int.
    EXPECT_GT(l.slots, std::int64_t{1} << 32);
    EXPECT_TRUE(l.compressed);
    EXPECT_GT(l.size.bytes, 4.0 * static_cast<double>(l.slots));
}
