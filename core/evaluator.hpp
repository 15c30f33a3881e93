#pragma once
// The seven-card evaluator: a card mask of up to seven cards to a strength value,
// category * 2^26 + payload. The larger value wins; equal values split.
//
// Pure bit arithmetic on the four 13-bit suit lanes: no tables, no branches on
// memory. It lives in the header so that every hot loop inlines this one copy.

#include <bit>
#include <cstdint>

#include "core/cards.hpp"

namespace brindmoor {

namespace evaluator_detail {

inline constexpr std::uint32_t straightFlush = 0x20000000;
inline constexpr std::uint32_t quads = 0x1C000000;
inline constexpr std::uint32_t fullHouse = 0x18000000;
inline constexpr std::uint32_t flush = 0x14000000;
inline constexpr std::uint32_t straight = 0x10000000;
inline constexpr std::uint32_t trips = 0x0C000000;
inline constexpr std::uint32_t twoPair = 0x08000000;
inline constexpr std::uint32_t pair = 0x04000000;

// Bit i set when ranks i-1 .. i+3 are all present (rank -1 is the ace).
constexpr std::uint32_t straights(std::uint32_t x) {
    return x & (x >> 1) & (x >> 2) & (x >> 3) & ((x << 1) | (x >> 12));
}

constexpr int top(std::uint32_t x) { return 31 - std::countl_zero(x); }

// Keeps the k highest ranks of a rank set.
constexpr std::uint32_t keep(std::uint32_t x, int k) {
    while (std::popcount(x) > k) x &= x - 1;
    return x;
}

// A hand with a flush, from the flush suit's rank set.
constexpr std::uint32_t byFlush(std::uint32_t f) {
    const std::uint32_t sf = straights(f);
    if (sf != 0) return straightFlush + static_cast<std::uint32_t>(top(sf) + 3);
    return flush | keep(f, 5);
}

// A hand without a flush, from the ranks it holds at all, in two suits or more, in
// three suits or more and in all four.
constexpr std::uint32_t byRanks(std::uint32_t all, std::uint32_t p2, std::uint32_t t3, std::uint32_t q4) {
    if (q4 != 0) {
        const int q = top(q4);
        const std::uint32_t rest = all & ~(1u << q);
        return quads | (1u << (13 + q)) | (rest != 0 ? 1u << top(rest) : 0u);
    }

    const int t = t3 != 0 ? top(t3) : 0;
    if (t3 != 0) {
        const std::uint32_t e = p2 & ~(1u << t);
        if (e != 0) return fullHouse | (1u << (13 + t)) | (1u << top(e));
    }

    const std::uint32_t st = straights(all);
    if (st != 0) return straight + static_cast<std::uint32_t>(top(st) + 3);

    if (t3 != 0) return trips | (1u << (13 + t)) | keep(all & ~(1u << t), 2);

    const int pairs = std::popcount(p2);
    if (pairs >= 2) {
        const std::uint32_t two = keep(p2, 2);
        const std::uint32_t rest = all & ~two;
        return twoPair | (two << 13) | (rest != 0 ? 1u << top(rest) : 0u);
    }
    if (pairs == 1) return pair | (p2 << 13) | keep(all & ~p2, 3);
    return keep(all, 5);
}

}  // namespace evaluator_detail

constexpr std::uint32_t evaluate(CardMask m) {
    using namespace evaluator_detail;
    const auto c = static_cast<std::uint32_t>(m & 0x1FFF);
    const auto d = static_cast<std::uint32_t>((m >> 16) & 0x1FFF);
    const auto h = static_cast<std::uint32_t>((m >> 32) & 0x1FFF);
    const auto s = static_cast<std::uint32_t>((m >> 48) & 0x1FFF);

    std::uint32_t f = 0;
    if (std::popcount(c) >= 5) f = c;
    else if (std::popcount(d) >= 5) f = d;
    else if (std::popcount(h) >= 5) f = h;
    else if (std::popcount(s) >= 5) f = s;
    if (f != 0) return byFlush(f);

    const std::uint32_t all = c | d | h | s;
    const std::uint32_t q4 = c & d & h & s;
    const std::uint32_t t3 = (s & h & (c | d)) | (c & d & (h | s));
    const std::uint32_t p2 = (s & h) | (c & d) | ((c | d) & (h | s));
    return byRanks(all, p2, t3, q4);
}

// A board of up to five cards worked out once: its rank sets and the one suit that
// could still make a flush. Each evaluation then adds two hole cards, so the players'
// combinations on one runout share the board's work.
class PreparedBoard {
public:
    constexpr explicit PreparedBoard(CardMask board) : board_(board) {
        const auto c = static_cast<std::uint32_t>(board & 0x1FFF);
        const auto d = static_cast<std::uint32_t>((board >> 16) & 0x1FFF);
        const auto h = static_cast<std::uint32_t>((board >> 32) & 0x1FFF);
        const auto s = static_cast<std::uint32_t>((board >> 48) & 0x1FFF);
        all_ = c | d | h | s;
        q4_ = c & d & h & s;
        t3_ = (s & h & (c | d)) | (c & d & (h | s));
        p2_ = (s & h) | (c & d) | ((c | d) & (h | s));
        for (int suit = 0; suit < 4; ++suit)
            if (std::popcount((board >> (16 * suit)) & 0x1FFF) >= 3) flushSuit_ = suit;
    }

    // evaluate(board | hole) for two hole cards that are not on the board.
    constexpr std::uint32_t evaluate(CardMask hole) const {
        using namespace evaluator_detail;
        if (flushSuit_ >= 0) {
            const auto f = static_cast<std::uint32_t>(((board_ | hole) >> (16 * flushSuit_)) & 0x1FFF);
            if (std::popcount(f) >= 5) return byFlush(f);
        }
        std::uint32_t all = all_, p2 = p2_, t3 = t3_, q4 = q4_;
        for (const int bit : {std::countr_zero(hole), 63 - std::countl_zero(hole)}) {
            const std::uint32_t x = 1u << (bit & 15);
            q4 |= t3 & x;
            t3 |= p2 & x;
            p2 |= all & x;
            all |= x;
        }
        return byRanks(all, p2, t3, q4);
    }

private:
    CardMask board_;
    std::uint32_t all_ = 0, p2_ = 0, t3_ = 0, q4_ = 0;
    int flushSuit_ = -1;  // the suit with three board cards or more, if any
};

// The category of a strength value: 0 high card .. 8 straight flush.
constexpr int category(std::uint32_t value) { return static_cast<int>(value >> 26); }

}  // namespace brindmoor
