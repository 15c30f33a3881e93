/*
 * Checks how two hole cards are named on a board, as one made hand plus a set of draws, and how
 * those names add up over a weighted range. The table in Classify fixes single answers by hand.
 * The first summary test rebuilds its totals with classify itself, so it cannot notice a wrong
 * classification; the table and the last two tests, whose totals are counted by hand, do that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board_hits.hpp"
#include "range_builder.hpp"

using namespace brindmoor;
using brindmoor::fixtures::rangeOf;

namespace {

// A text that does not parse fails the test without stopping it: the caller goes on with an empty
// list, so check the size before indexing.
std::vector<CardId> cards(const char* text) {
    auto r = Cards::parseList(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : std::vector<CardId>{};
}

// Joins the draws in allDraws order, so equal sets give equal texts. The table is indexed by raw
// value: a new draw needs its name here at the same position.
std::string drawNames(DrawSet s) {
    static const char* const names[] = {"combo", "flush", "nutFlush", "openEnded", "gutshot", "backdoor", "overcards"};
    std::string out;
    for (Draw d : allDraws) {
        if (!s.contains(d)) continue;
        if (!out.empty()) out += ' ';
        out += names[static_cast<int>(d)];
    }
    return out;
}

using D = Draw;
using M = MadeHand;

}  // namespace

TEST(MadeHand, TitlesAndRawValues) {
    const char* const titles[] = {
        "Straight flush", "Quads", "Full house", "Flush", "Straight", "Set", "Trips", "Two pair", "Overpair",
        "Top pair", "Pocket pair below top", "Middle pair", "Weak pair", "Ace high", "No made hand", "Board plays",
    };
    // Position, raw value and title must agree for each hand. A new hand also needs its text in
    // titles, because the loop runs to madeHandCount.
    for (int i = 0; i < madeHandCount; ++i) {
        EXPECT_EQ(static_cast<int>(allMadeHands[static_cast<size_t>(i)]), i);
        EXPECT_EQ(madeHandFromRaw(i), allMadeHands[static_cast<size_t>(i)]);
        EXPECT_EQ(title(allMadeHands[static_cast<size_t>(i)]), titles[i]);
    }
    for (int i = 0; i < drawCount; ++i) EXPECT_EQ(drawFromRaw(i), allDraws[static_cast<size_t>(i)]);
    EXPECT_EQ(madeHandFromRaw(16), std::nullopt);
    EXPECT_EQ(madeHandFromRaw(-1), std::nullopt);
    EXPECT_EQ(drawFromRaw(7), std::nullopt);
    EXPECT_EQ(static_cast<int>(MadeHand::topPair), 9);
    EXPECT_EQ(static_cast<int>(Draw::overcards), 6);
}

// Each row gives the complete set of draws, so {} states that there are none. A pair or straight
// draw that the board holds alone is not credited: Ah5c on KsKd5d is a middle pair, not two pair.
// Straight draws go by the ranks that complete them: 9c5d on 7h8sJc is open-ended because a 6 or a
// ten fills it. Backdoor flush draws end with the flop: AhKh on 2h7c9d has one, and 3s on the turn
// removes it.
TEST(BoardHits, Classify) {
    struct Case { const char* hole; const char* board; MadeHand made; DrawSet draws; };
    const Case cases[] = {
        // Pairs and sets.
        {"AhKd", "Ks7d2c", M::topPair, {}},
        {"QcQd", "Ks7d2c", M::underPair, {}},
        {"AcAd", "Ks7d2c", M::overpair, {}},
        {"7c7h", "Ks7d2c", M::set, {}},
        {"Kh7c", "Ks7d2c", M::twoPair, {}},
        {"Ah5c", "KsKd5d", M::middlePair, {}},
        {"Kh7c", "KsKd2c", M::trips, {}},
        {"Ac3c", "Ks7d3d", M::weakPair, {}},
        {"9c9d", "Ks7d2c", M::underPair, {}},
        {"AcKd", "7h7s7c", M::aceHigh, {D::overcards}},
        // Made hands from the seven-card value.
        {"7c7h", "7d2c2s", M::fullHouse, {}},
        {"7c7h", "7d7s2c", M::quads, {}},
        {"9h8h", "7h6h5h", M::straightFlush, {}},
        {"AhKh", "2h7h9h", M::flush, {}},
        {"AhKh", "2h7h9hTc", M::flush, {}},
        {"9c2d", "5h6s7d8c", M::straight, {}},
        {"9h8h", "7h6h5d", M::straight, {D::flushDraw}},
        {"9h8h", "7h6c5dKh", M::straight, {D::flushDraw}},
        // Flush draws.
        {"ThJh", "9h8h2c", M::nothing, {D::flushDraw, D::openEnded, D::comboDraw, D::overcards}},
        {"AhQh", "2h7hKc", M::aceHigh, {D::flushDraw, D::nutFlushDraw}},
        {"KhQd", "2h7hAh", M::nothing, {D::flushDraw, D::nutFlushDraw}},
        {"Ah2c", "Kh7h3h", M::aceHigh, {D::flushDraw, D::nutFlushDraw}},
        {"AhKh", "2h7c9d", M::aceHigh, {D::backdoorFlush, D::overcards}},
        {"AhKd", "2h7h9c", M::aceHigh, {D::backdoorFlush, D::overcards}},
        {"AhKh", "2h7c9d3s", M::aceHigh, {D::overcards}},
        {"Kh7c", "Ks7h2h", M::twoPair, {D::backdoorFlush}},
        // Straight draws.
        {"9c7d", "JhTs3c", M::nothing, {D::gutshot}},
        {"9c8d", "JhTs3c", M::nothing, {D::openEnded}},
        {"6c5d", "7h8sKc", M::nothing, {D::openEnded}},
        {"Ad2c", "3h4sKc", M::aceHigh, {D::gutshot}},
        {"AcQd", "JhTs3c", M::aceHigh, {D::gutshot, D::overcards}},
        {"9c5d", "7h8sJc", M::nothing, {D::openEnded}},  // two gutshots
        {"AcKd", "5h6s7d8c", M::aceHigh, {D::overcards}},  // the board's own straight draw
        {"TcJd", "5h6s7d8c", M::nothing, {D::gutshot, D::overcards}},
        {"6c6d", "7h8s9c", M::underPair, {D::openEnded}},
        // The river and short boards.
        {"2c3d", "AsKsQsJsTs", M::boardPlays, {}},
        {"Ac3d", "AsKsQsJsTs", M::boardPlays, {}},
        {"2c3d", "Kd7h7c5s5d", M::boardPlays, {}},
        {"AhKd", "Ks7d2c5h9s", M::topPair, {}},
        {"Jh9h", "Th8h2h3c7d", M::flush, {}},
        {"Jc9d", "Th8h2h3c7d", M::straight, {}},
        {"AcAd", "", M::overpair, {}},
        {"AcKd", "", M::aceHigh, {}},
        {"7c2d", "", M::nothing, {}},
        {"JhTh", "Qh9h", M::nothing, {}},
        {"AhKd", "Ks", M::topPair, {}},
    };
    for (const auto& k : cases) {
        const auto hole = cards(k.hole);
        ASSERT_EQ(hole.size(), 2u) << k.hole;
        const HitInfo info = BoardHits::classify(hole[0], hole[1], cards(k.board));
        EXPECT_EQ(title(info.made), title(k.made)) << k.hole << " on " << k.board;
        EXPECT_EQ(drawNames(info.draws), drawNames(k.draws)) << k.hole << " on " << k.board;
        // The order of the two hole cards does not matter.
        EXPECT_EQ(BoardHits::classify(hole[1], hole[0], cards(k.board)), info) << k.hole << " on " << k.board;
    }
}

TEST(BoardHits, SummarizeAddsUpClassifiedWeights) {
    const std::vector<std::pair<const char*, const char*>> spots = {
        {"Ks7d2c", ""}, {"9h8h2c", "As"}, {"Th8h2h3c", "AhKh"}, {"Kd7h7c5s5d", ""},
    };
    HandRange range = HandRange::full();
    // The weights become 1, 0.25 or 0; where both loops meet, the second wins, so combination 15
    // ends at 0. Such values add without rounding, so the sums below can be compared for equality.
    for (int c = 0; c < Combos::count; c += 3) range.weights[static_cast<size_t>(c)] = 0.25;
    for (int c = 1; c < Combos::count; c += 7) range.weights[static_cast<size_t>(c)] = 0;
    for (auto [boardText, deadText] : spots) {
        const auto board = cards(boardText), dead = cards(deadText);
        CardMask used = Cards::maskOf(board) | Cards::maskOf(dead);
        HitSummary expected;
        for (int c = 0; c < Combos::count; ++c) {
            const double w = range.weights[static_cast<size_t>(c)];
            // A combination that shares a card with the board or the dead cards cannot be dealt,
            // so it must not reach the total either.
            if (w == 0 || (Combos::masks[static_cast<size_t>(c)] & used)) continue;
            const auto pair = Combos::cards[static_cast<size_t>(c)];
            const HitInfo info = BoardHits::classify(pair.low, pair.high, board);
            // The weight goes into one made hand but into every draw the combination has. The made
            // figures therefore add up to total, as checked below, while the draw figures need
            // not.
            expected.made[static_cast<size_t>(info.made)] += w;
            for (Draw d : allDraws)
                if (info.draws.contains(d)) expected.draws[static_cast<size_t>(d)] += w;
            expected.total += w;
        }
        const HitSummary got = BoardHits::summarize(range, board, dead);
        EXPECT_EQ(got, expected) << boardText;
        double made = 0;
        for (double x : got.made) made += x;
        EXPECT_DOUBLE_EQ(made, got.total) << boardText;
    }
}

TEST(BoardHits, SummarizeCountsOnAFlop) {
    const auto board = cards("Ks7d2c");
    const HitSummary s = BoardHits::summarize(HandRange::full(), board, {});
    EXPECT_EQ(s.total, 1176);  // the 49 cards left give 1176 pairs
    // Each of the three board ranks has three cards left, which form 3 pairs.
    EXPECT_EQ(s.made[static_cast<size_t>(M::set)], 9);
    // Two of the three board ranks can be chosen in 3 ways, each with 3 × 3 cards left.
    EXPECT_EQ(s.made[static_cast<size_t>(M::twoPair)], 27);
    EXPECT_EQ(s.made[static_cast<size_t>(M::overpair)], 6);
    EXPECT_EQ(s.made[static_cast<size_t>(M::straight)], 0);
    EXPECT_EQ(s.made[static_cast<size_t>(M::boardPlays)], 0);
    EXPECT_EQ(s.draws[static_cast<size_t>(D::flushDraw)], 0);
    EXPECT_EQ(s.draws[static_cast<size_t>(D::backdoorFlush)], 3 * 66);  // two cards of a suit the board shows once
}

TEST(BoardHits, SummarizeSkipsBlockedAndEmptyCombinations) {
    // Of the four AKs combinations the board king blocks AsKs and the dead ace blocks AhKh. QQ has
    // weight 0 and must not show up as an underpair.
    const HandRange range = rangeOf({{"AA", 1}, {"KK", 1}, {"AKs", 0.5}, {"QQ", 0}});
    const HitSummary s = BoardHits::summarize(range, cards("Ks7d2c"), cards("Ah"));
    HitSummary expected;
    expected.made[static_cast<size_t>(M::overpair)] = 3;  // AA without the dead ace
    expected.made[static_cast<size_t>(M::set)] = 3;       // KK without the board king
    expected.made[static_cast<size_t>(M::topPair)] = 1;   // AcKc and AdKd at half weight
    expected.draws[static_cast<size_t>(D::backdoorFlush)] = 1;  // AcKc with 2c, AdKd with 7d
    expected.total = 7;
    EXPECT_EQ(s, expected);

    EXPECT_EQ(BoardHits::summarize(HandRange::empty(), cards("Ks7d2c"), {}), HitSummary{});
    // Only As is left in the deck, so no pair of aces can be dealt.
    EXPECT_EQ(BoardHits::summarize(rangeOf({{"AA", 1}}), cards("AcAdAh"), {}), HitSummary{});
}
