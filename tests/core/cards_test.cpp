/*
 * Pins down the card numbering and the reading and writing of card texts. An id is rank times 4
 * plus suit, with ranks from 0 for the deuce and suits in the order c, d, h, s: Kd is 11 * 4 + 1 =
 * 45. Masks, texts and parsed lists all build on these ids.
 */
#include <gtest/gtest.h>

#include "core/cards.hpp"

using namespace brindmoor;

TEST(Cards, RankAndSuitCharacters) {
    struct Case { char32_t c; std::optional<int> rank; std::optional<int> suit; };
    const Case cases[] = {
        {U'2', 0, {}}, {U'9', 7, {}}, {U'T', 8, {}}, {U't', 8, {}}, {U'j', 9, {}}, {U'Q', 10, {}},
        {U'k', 11, {}}, {U'A', 12, {}}, {U'1', {}, {}}, {U'0', {}, {}}, {U'x', {}, {}},
        {U'c', {}, 0}, {U'C', {}, 0}, {U'D', {}, 1}, {U'h', {}, 2}, {U'S', {}, 3}, {U'♥', {}, {}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Cards::rank(k.c), k.rank) << static_cast<int>(k.c);
        EXPECT_EQ(Cards::suit(k.c), k.suit) << static_cast<int>(k.c);
    }
}

TEST(Cards, TextAndMask) {
    EXPECT_EQ(Cards::text(45), "Kd");
    EXPECT_EQ(Cards::text(0), "2c");
    EXPECT_EQ(Cards::text(51), "As");
    EXPECT_EQ(Cards::listText({45, 22, 2}), "Kd7h2h");
    EXPECT_EQ(Cards::bit(0), 1u);
    // Each suit has 16 bits of its own in a mask: As has suit 3 and rank 12, giving bit 3 * 16 +
    // 12 = 60.
    EXPECT_EQ(Cards::bit(51), CardMask{1} << 60);
    EXPECT_EQ(Cards::bit(45), CardMask{1} << (16 + 11));
}

// Separators may even stand between the rank and the suit of one card, and a text of nothing else
// is an empty list, not an error.
TEST(Cards, ParseListReadsCards) {
    struct Case { const char* text; std::vector<CardId> cards; };
    const Case cases[] = {
        {"", {}},
        {"  , ,", {}},
        {"\t\u00A0\u3000", {}},
        {"Kd7h2h", {45, 22, 2}},
        {"Kd 7h 2h", {45, 22, 2}},
        {"kd,7H,2h", {45, 22, 2}},
        {"as KS", {51, 47}},
        {"A\u2028s", {51}},
    };
    for (const auto& k : cases) {
        auto r = Cards::parseList(k.text);
        ASSERT_TRUE(r.ok()) << k.text;
        EXPECT_EQ(*r, k.cards) << k.text;
    }
}

// Characters are taken in pairs, so 10h fails at "10". A repeated card is named in its normal
// spelling, however it was typed.
TEST(Cards, ParseListErrors) {
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"10h", "Unknown card: 10. Write cards like Kd7h2h."},
        {"Kd7", "Unknown card: 7. Write cards like Kd7h2h."},
        {"Kx", "Unknown card: Kx. Write cards like Kd7h2h."},
        {"KdKd", "The card Kd is there two times."},
        {"Kd kd", "The card Kd is there two times."},
        {"kd KD", "The card Kd is there two times."},
        {"Kd7h Kx Kd", "Unknown card: Kx. Write cards like Kd7h2h."},
        {"7♥", "Unknown card: 7♥. Write cards like Kd7h2h."},
    };
    for (const auto& k : cases) {
        auto r = Cards::parseList(k.text);
        ASSERT_FALSE(r.ok()) << k.text;
        EXPECT_EQ(r.error().description(), k.message) << k.text;
    }
}
