/*
 * Pins the evaluator down from three sides. Fixed hands check the exact bits of a value, random
 * seven-card sets check it against its own five-card results, and prepared boards must agree with
 * evaluating board and hole cards together. The random tests use fixed seeds, so a failing hand
 * comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <vector>
#include <random>

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/evaluator.hpp"

using namespace brindmoor;

namespace {

CardMask mask(const char* text) {
    auto cards = Cards::parseList(text);
    EXPECT_TRUE(cards.ok()) << text;
    return Cards::maskOf(*cards);
}

}  // namespace

TEST(Evaluator, KnownValues) {
    // The category stands from bit 26 up, made ranks in bits 13 to 25 and kickers in bits 0 to 12,
    // with 2 as rank 0. Aces and kings with a queen give 2 << 26, bits 25 and 24 and bit 10:
    // 0x0B000400. Straights hold the index of their top card instead, so five-high ends in 3
    // although an ace is in it.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"Ac 2d 3h 4s 5c 9d Kh", 0x10000003},
        {"2c 3d 4h 5s 6c 7d Kh", 0x10000005},
        {"As 2s 3s 4s 5s 9d Kh", 0x20000003},
        {"Ts Js Qs Ks As 2d 3c", 0x2000000C},
        {"As Ks Qs Js Ts 9s 8s", 0x2000000C},
        {"2h 3h 4h 5h 9h Ts 6c", 0x1400008F},
        {"Ah Kh Qh 9h 7h 5h 3h", 0x14001CA0},
        {"Kc Kd Kh Qc Qd Qh 2s", 0x19000400},
        {"Ac Ad Kc Kd Qc Qd 2s", 0x0B000400},
        {"Ac Ad Ah As Kc Qd 2s", 0x1E000800},
        {"Ac Ad Ah As", 0x1E000000},
        {"Ac Ad Ah Ks Qc 7d 5h", 0x0E000C00},
        {"Ac Ad Kh Qs 9c 7d 5h", 0x06000C80},
        {"Ac Kd Qh Js 9c 7d 5h", 0x00001E80},
    };
    for (auto [text, value] : cases) EXPECT_EQ(evaluate(mask(text)), value) << text;
}

TEST(Evaluator, SuitsAloneNeverMatter) {
    EXPECT_EQ(evaluate(mask("Ac Ad Kh Qs 9c 7d 5h")), evaluate(mask("Ah As Kc Qd 9s 7h 5c")));
    EXPECT_EQ(evaluate(mask("2c 3d 4h 5s 6c 7d Kh")), evaluate(mask("2d 3c 4s 5h 6d 7c Ks")));
}

// On random seven-card sets the value is the best of the 21 five-card subsets.
TEST(Evaluator, SevenCardsEqualBestFiveCardSubset) {
    std::mt19937_64 rng(7);
    for (int n = 0; n < 1'000'000; ++n) {
        std::array<CardId, 7> cards{};
        CardMask m = 0;
        for (int k = 0; k < 7;) {
            const auto c = static_cast<CardId>(rng() % 52);
            // A repeated card is drawn again without advancing k, so the set always has seven
            // different cards.
            if (m & Cards::bit(c)) continue;
            m |= Cards::bit(c);
            cards[static_cast<size_t>(k++)] = c;
        }
        std::uint32_t best = 0;
        for (int a = 0; a < 7; ++a)
            for (int b = a + 1; b < 7; ++b) {
                const CardMask five = m & ~(Cards::bit(cards[static_cast<size_t>(a)]) | Cards::bit(cards[static_cast<size_t>(b)]));
                best = std::max(best, evaluate(five));
            }
        ASSERT_EQ(evaluate(m), best) << Cards::listText({cards.begin(), cards.end()});
    }
}

// A prepared board gives the value of the board with any two other cards.
TEST(Evaluator, PreparedBoardEqualsTheWholeHand) {
    std::mt19937_64 rng(11);
    std::vector<CardMask> boards{mask("AsKsQsJs9s"), mask("2c2d2h2s7c"), mask("KhKdKc7s7h"), mask("5c6c7c"), mask("AdAh"),
                                 mask("9h8h7h6h"), mask("Tc9d8h7s")};
    for (int n = 0; n < 400; ++n) {
        CardMask b = 0;
        const int size = 3 + n % 3;
        while (std::popcount(b) < size) b |= Cards::bit(static_cast<CardId>(rng() % 52));
        boards.push_back(b);
    }
    for (CardMask b : boards) {
        const PreparedBoard prepared(b);
        for (CardMask hole : Combos::masks) {
            // A shared card would merge in the mask and leave a smaller hand.
            if (hole & b) continue;
            ASSERT_EQ(prepared.evaluate(hole), evaluate(b | hole)) << std::hex << b << " " << hole;
        }
    }
}
