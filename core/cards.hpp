#pragma once
// Card ids, card masks and card text.
//
// A card id is rank * 4 + suit: rank 0..12 is deuce..ace, suit 0..3 is clubs,
// diamonds, hearts, spades. A card mask is a 64-bit set holding card (r, s) at
// bit s * 16 + r: four 16-bit suit lanes of 13 rank bits each.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace brindmoor {

using CardId = int;
using CardMask = std::uint64_t;

// A failure of reading card text.
struct CardError {
    enum class Kind { bad, duplicate };
    Kind kind = Kind::bad;
    std::string text;  // the chunk that names no card, or the repeated card

    static CardError bad(std::string chunk) { return {Kind::bad, std::move(chunk)}; }
    static CardError duplicate(std::string card) { return {Kind::duplicate, std::move(card)}; }
    std::string description() const;
    bool operator==(const CardError&) const = default;
};

namespace Cards {

inline constexpr std::string_view rankChars = "23456789TJQKA";
inline constexpr std::string_view suitChars = "cdhs";
// The suit symbols in UTF-8, in suit order: "♣", "♦", "♥", "♠".
inline constexpr std::string_view suitSymbols[4] = {"\u2663", "\u2666", "\u2665", "\u2660"};

constexpr int rankOf(CardId c) { return c >> 2; }
constexpr int suitOf(CardId c) { return c & 3; }
constexpr CardMask bit(CardId c) { return CardMask{1} << ((c & 3) * 16 + (c >> 2)); }

template <class It>
constexpr CardMask maskOf(It first, It last) {
    CardMask m = 0;
    for (; first != last; ++first) m |= bit(*first);
    return m;
}
inline CardMask maskOf(const std::vector<CardId>& cards) { return maskOf(cards.begin(), cards.end()); }

// The rank of one character ("2".."9", "T", "J", "Q", "K", "A", either case), or none.
std::optional<int> rank(char32_t c);
// The suit of one character ("c", "d", "h", "s", either case), or none.
std::optional<int> suit(char32_t c);

// "Kd" for 45.
std::string text(CardId c);
// The card texts joined without separator: "Kd7h2h".
std::string listText(const std::vector<CardId>& cards);

// Reads a card list; whitespace and commas are dropped, either case is accepted.
Result<std::vector<CardId>, CardError> parseList(std::string_view text);

}  // namespace Cards
}  // namespace brindmoor
