#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/equity.hpp"
#include "core/runout_ranks.hpp"
#include "core/suit_symmetry.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

Prepared prepared(std::vector<HandRange> ranges, const char* board, const char* dead = "") {
    EquityRequest req;
    req.ranges = std::move(ranges);
    req.board = cards(board);
    req.dead = cards(dead);
    auto p = Equity::prepare(req);
    EXPECT_TRUE(p.ok());
    return p.ok() ? *p : Prepared{};
}

HandRange pairs(const char* rank) {
    HandRange r;
    for (int c = 0; c < Combos::count; ++c) {
        const auto [lo, hi] = Combos::cards[static_cast<size_t>(c)];
        if (Cards::rankOf(lo) == Cards::rankOf(hi) && Cards::rankChars[static_cast<size_t>(Cards::rankOf(lo))] == rank[0])
            r.weights[static_cast<size_t>(c)] = 1;
    }
    return r;
}

}  // namespace

// The renamings that keep the board and dead cards: suits whose board cards and dead
// cards have the same ranks may be exchanged.
TEST(SuitSymmetry, RenamingsThatKeepTheBoard) {
    const HandRange any = fullRange();
    const std::pair<const char*, int> cases[] = {
        {"", 24}, {"Kh", 6}, {"KhKd", 4}, {"Ks7s2s", 6}, {"Kh7d2c", 1}, {"KhKd7c7s", 4}, {"Kh7h2c", 2},
    };
    for (auto [board, order] : cases) {
        const SuitBlocks blocks = boardSymmetry(prepared({any, any}, board));
        EXPECT_EQ(blocks.order(), order) << board;
        EXPECT_EQ(blocks.renamings().size(), static_cast<size_t>(order)) << board;
        for (const auto& to : blocks.renamings())
            EXPECT_EQ(renameSuits(Cards::maskOf(cards(board)), to), Cards::maskOf(cards(board))) << board;
    }
    // A dead card counts apart from the board: the king of hearts on the board and the
    // king of diamonds dead are not exchanged.
    EXPECT_EQ(boardSymmetry(prepared({any, any}, "Kh", "Kd")).order(), 2);
}

// Weights that differ between suits keep only the renamings that leave them as they are.
TEST(SuitSymmetry, RenamingsThatKeepTheWeights) {
    EXPECT_EQ(weightSymmetry(prepared({pairs("A"), pairs("K")}, "")).order(), 24);
    EXPECT_EQ(weightSymmetry(prepared({range({"AcAd"}), range({"KhKs"})}, "")).order(), 4);
    EXPECT_EQ(weightSymmetry(prepared({range({"AcAd"}), range({"KcKh"})}, "")).order(), 1);
    HandRange uneven = pairs("A");
    uneven.weights[static_cast<size_t>(combo("AhAs"))] = 0.5;
    EXPECT_EQ(weightSymmetry(prepared({uneven, pairs("K")}, "")).order(), 4);  // {c, d} and {h, s}
    EXPECT_EQ(weightSymmetry(prepared({pairs("A"), pairs("K")}, "Ks7s2s")).order(), 6);
}

// Over the canonical runouts, the orbits add up to every runout, and every runout has
// exactly one canonical copy among its renamings.
TEST(SuitSymmetry, CanonicalRunoutsCoverEveryRunoutOnce) {
    const HandRange any = fullRange();
    const std::pair<const char*, const char*> cases[] = {
        {"", "2c2d2h2s3c3d3h3s4c4d4h4s5c5d5h5s6c6d6h6s7c7d7h7s8c8d8h8s9c9d9h9s"},  // every renaming, 5 to come
        {"Kh", "2c2d2h2s3c3d3h3s4c4d4h4s5c5d5h5s6c6d6h6s7c7d7h7s"},
        {"KhKd", ""},
        {"Ks7s2s", ""},
        {"KhKd7c7s", ""},
    };
    for (auto [board, dead] : cases) {
        const Prepared p = prepared({any, any}, board, dead);
        const SuitBlocks blocks = boardSymmetry(p);
        const auto renamings = blocks.renamings();
        std::vector<CardMask> deck;
        for (CardId c = 0; c < 52; ++c)
            if (!(p.usedMask & Cards::bit(c))) deck.push_back(Cards::bit(c));
        const std::uint64_t n = runoutCount(static_cast<int>(deck.size()), p.toDeal);
        RunoutWalk walk(deck.data(), static_cast<int>(deck.size()), p.toDeal);
        walk.seek(0);
        std::uint64_t covered = 0;
        for (std::uint64_t r = 0; r < n; ++r, walk.advance()) {
            const CardMask runout = walk.mask();
            std::set<CardMask> copies;
            int canonicalCopies = 0;
            for (const auto& to : renamings) {
                const CardMask copy = renameSuits(runout, to);
                if (copies.insert(copy).second && blocks.canonical(copy)) ++canonicalCopies;
            }
            ASSERT_EQ(canonicalCopies, 1) << board << " " << Cards::listText({});
            if (blocks.canonical(runout)) {
                EXPECT_EQ(blocks.orbit(runout), static_cast<int>(copies.size())) << board;
                covered += copies.size();
            }
        }
        EXPECT_EQ(covered, n) << board;
    }
}
