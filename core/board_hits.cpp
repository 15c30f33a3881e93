/*
 * Sorts a two-card hand on a board into one made-hand class and a set of draws. prepare reduces
 * the board to masks and rank counts; classifyOn then asks the evaluator for the hand's category,
 * lets madeClass refine it by what the hole cards themselves add, and calls drawsOf on a flop or
 * turn. classify does this for one hand, while summarize reuses one prepared board for a whole
 * range. Ranks are bit positions 0 to 12, the ace being 12.
 */
#include "core/board_hits.hpp"

#include <bit>
#include <cassert>

#include "core/combos.hpp"
#include "core/evaluator.hpp"

namespace brindmoor {

std::string_view title(MadeHand made) {
    switch (made) {
    case MadeHand::straightFlush: return "Straight flush";
    case MadeHand::quads: return "Quads";
    case MadeHand::fullHouse: return "Full house";
    case MadeHand::flush: return "Flush";
    case MadeHand::straight: return "Straight";
    case MadeHand::set: return "Set";
    case MadeHand::trips: return "Trips";
    case MadeHand::twoPair: return "Two pair";
    case MadeHand::overpair: return "Overpair";
    case MadeHand::topPair: return "Top pair";
    case MadeHand::underPair: return "Pocket pair below top";
    case MadeHand::middlePair: return "Middle pair";
    case MadeHand::weakPair: return "Weak pair";
    case MadeHand::aceHigh: return "Ace high";
    case MadeHand::nothing: return "No made hand";
    case MadeHand::boardPlays: return "Board plays";
    }
    return {};
}

namespace BoardHits {

namespace {

constexpr std::uint32_t rankMask = 0x1FFF;

// Bit i set for each straight whose top rank is i + 3 (bit 0: the wheel), as the
// evaluator finds them.
constexpr std::uint32_t straights(std::uint32_t x) {
    // Bit i survives when ranks i to i + 3 are present along with the rank below, or the ace when
    // i is 0. Ranks 0 to 4 set only bit 1, the straight with top rank 4.
    return x & (x >> 1) & (x >> 2) & (x >> 3) & ((x << 1) | ((x >> 12) & 1));
}

// Gives -1 for 0, which must not be used as a shift, so callers rule out an empty mask first.
constexpr int highest(std::uint32_t x) { return 31 - std::countl_zero(x); }

constexpr std::uint32_t lane(CardMask m, int suit) { return static_cast<std::uint32_t>(m >> (suit * 16)) & rankMask; }

// What the board contributes to every hand classified on it, worked out once.
struct Board {
    CardMask mask = 0;
    int size = 0;
    std::uint32_t ranks = 0;         // the ranks on the board
    std::array<int, 13> counts{};    // board cards per rank
    int top = -1;                    // the highest board rank, -1 on an empty board
    int second = -1;                 // the second distinct board rank, or -1
    std::uint32_t value = 0;         // the board's own value when it has five cards
};

Board prepare(std::span<const CardId> cards) {
    assert(cards.size() <= 5);
    Board b;
    b.size = static_cast<int>(cards.size());
    for (CardId c : cards) {
        assert(c >= 0 && c < 52);
        b.mask |= Cards::bit(c);
        ++b.counts[static_cast<size_t>(Cards::rankOf(c))];
    }
    for (int s = 0; s < 4; ++s) b.ranks |= lane(b.mask, s);
    if (b.ranks != 0) {
        b.top = highest(b.ranks);
        const std::uint32_t rest = b.ranks & ~(1u << b.top);
        if (rest != 0) b.second = highest(rest);
    }
    if (b.size == 5) b.value = evaluate(b.mask);
    return b;
}

MadeHand madeClass(const Board& board, int category, int ra, int rb) {
    switch (category) {
    case 8: return MadeHand::straightFlush;
    case 7: return MadeHand::quads;
    case 6: return MadeHand::fullHouse;
    case 5: return MadeHand::flush;
    case 4: return MadeHand::straight;
    default: break;
    }
    // From here the evaluator's category no longer decides, since it also counts pairs that lie on
    // the board alone. Quads and full houses are gone, so a pocket pair that matches the board
    // matches it once.
    const int ca = board.counts[static_cast<size_t>(ra)], cb = board.counts[static_cast<size_t>(rb)];
    if (ra == rb) {
        if (ca == 1) return MadeHand::set;
        return ra > board.top ? MadeHand::overpair : MadeHand::underPair;
    }
    if (ca == 2 || cb == 2) return MadeHand::trips;
    // Both hole cards must pair: K7 on K-4-4 is two pair to the evaluator but top pair here.
    if (ca > 0 && cb > 0) return MadeHand::twoPair;
    if (ca > 0 || cb > 0) {
        const int p = ca > 0 ? ra : rb;
        if (p == board.top) return MadeHand::topPair;
        if (p == board.second) return MadeHand::middlePair;
        return MadeHand::weakPair;
    }
    // A pair on the board adds nothing: AQ on 8-8-3 counts as ace high.
    return ra == 12 || rb == 12 ? MadeHand::aceHigh : MadeHand::nothing;
}

DrawSet drawsOf(const Board& board, CardId a, CardId b, int category, MadeHand made) {
    DrawSet draws;
    const CardMask hole = Cards::bit(a) | Cards::bit(b);
    const CardMask all = hole | board.mask;

    bool flushDraw = false;
    for (int s = 0; s < 4; ++s) {
        if (lane(hole, s) == 0 || std::popcount(lane(all, s)) != 4) continue;
        draws.insert(Draw::flushDraw);
        flushDraw = true;
        // The best card of the suit that is not on the board decides the nuts.
        const std::uint32_t open = ~lane(board.mask, s) & rankMask;
        if (lane(hole, s) & (1u << highest(open))) draws.insert(Draw::nutFlushDraw);
    }
    if (!flushDraw && board.size == 3) {
        for (int s = 0; s < 4; ++s)
            if (lane(hole, s) != 0 && std::popcount(lane(all, s)) == 3) draws.insert(Draw::backdoorFlush);
    }

    if (category < 4) {
        const std::uint32_t holeRanks = (1u << Cards::rankOf(a)) | (1u << Cards::rankOf(b));
        // Counts ranks, not cards, that complete a straight. 98 on 7-6-2 is helped by 5 and T, so
        // outs is 2; 97 on J-8-5 also gets 2, from T and 6, so a double gutshot falls under
        // openEnded.
        int outs = 0;
        for (int m = 0; m < 13; ++m) {
            const std::uint32_t withCard = board.ranks | (1u << m);
            const std::uint32_t made5 = straights(withCard | holeRanks);
            if (made5 == 0) continue;
            const std::uint32_t boardOnly = straights(withCard);
            // A rank counts only if the hole cards beat the board's own straight: J2 on 9-8-7-6
            // gains from T, but 5 gives the board the same straight.
            if (boardOnly == 0 || highest(made5) > highest(boardOnly)) ++outs;
        }
        if (outs >= 2) draws.insert(Draw::openEnded);
        else if (outs == 1) draws.insert(Draw::gutshot);
    }

    if (flushDraw && (draws.contains(Draw::openEnded) || draws.contains(Draw::gutshot))) draws.insert(Draw::comboDraw);
    if ((made == MadeHand::aceHigh || made == MadeHand::nothing) && Cards::rankOf(a) > board.top &&
        Cards::rankOf(b) > board.top)
        draws.insert(Draw::overcards);
    return draws;
}

HitInfo classifyOn(const Board& board, CardId a, CardId b) {
    const std::uint32_t value = evaluate(Cards::bit(a) | Cards::bit(b) | board.mask);
    // Comes before madeClass, which would otherwise credit a straight or flush lying on the board
    // to the hand.
    if (board.size == 5 && board.value == value) return {MadeHand::boardPlays, {}};
    const int cat = category(value);
    HitInfo info;
    info.made = madeClass(board, cat, Cards::rankOf(a), Cards::rankOf(b));
    // A straight can still draw to a flush, so only flushes and better are passed over.
    if ((board.size == 3 || board.size == 4) && cat < 5) info.draws = drawsOf(board, a, b, cat, info.made);
    return info;
}

}  // namespace

HitInfo classify(CardId a, CardId b, std::span<const CardId> board) {
    const Board prepared = prepare(board);
    assert(a != b && !(prepared.mask & (Cards::bit(a) | Cards::bit(b))));
    return classifyOn(prepared, a, b);
}

HitSummary summarize(const HandRange& range, std::span<const CardId> board, std::span<const CardId> dead) {
    const Board prepared = prepare(board);
    CardMask used = prepared.mask;
    for (CardId c : dead) used |= Cards::bit(c);
    HitSummary sum;
    for (int c = 0; c < Combos::count; ++c) {
        const double w = range.weights[static_cast<size_t>(c)];
        // The negated test skips a NaN weight along with zero and negative ones.
        if (!(w > 0) || (Combos::masks[static_cast<size_t>(c)] & used)) continue;
        const auto cards = Combos::cards[static_cast<size_t>(c)];
        const HitInfo info = classifyOn(prepared, cards.low, cards.high);
        sum.made[static_cast<size_t>(info.made)] += w;
        // A weight of 0.5 with a nut flush draw and a gutshot adds 0.5 to flushDraw, nutFlushDraw,
        // gutshot and comboDraw, while total grows by 0.5 once.
        for (int d = 0; d < drawCount; ++d)
            if (info.draws.contains(static_cast<Draw>(d))) sum.draws[static_cast<size_t>(d)] += w;
        sum.total += w;
    }
    return sum;
}

}  // namespace BoardHits
}  // namespace brindmoor
