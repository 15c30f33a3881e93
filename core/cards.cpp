/*
 * Converts between card text and card ids. Reading decodes the input to code points, takes them in
 * pairs, rank then suit, and stops at the first chunk that names no card or repeats one. Writing
 * looks up one character each for rank and suit, so its output can be read back.
 */
#include "core/cards.hpp"

#include "core/unicode.hpp"

namespace brindmoor {

std::string CardError::description() const {
    switch (kind) {
    case Kind::bad: return "Unknown card: " + text + ". Write cards like Kd7h2h.";
    case Kind::duplicate: return "The card " + text + " is there two times.";
    }
    return {};
}

namespace Cards {

std::optional<int> rank(char32_t c) {
    if (c >= U'2' && c <= U'9') return static_cast<int>(c - U'2');
    switch (c) {
    case U'T': case U't': return 8;
    case U'J': case U'j': return 9;
    case U'Q': case U'q': return 10;
    case U'K': case U'k': return 11;
    case U'A': case U'a': return 12;
    default: return std::nullopt;
    }
}

std::optional<int> suit(char32_t c) {
    switch (c) {
    case U'c': case U'C': return 0;
    case U'd': case U'D': return 1;
    case U'h': case U'H': return 2;
    case U's': case U'S': return 3;
    default: return std::nullopt;
    }
}

std::string text(CardId c) {
    return {rankChars[static_cast<size_t>(rankOf(c))], suitChars[static_cast<size_t>(suitOf(c))]};
}

std::string listText(const std::vector<CardId>& cards) {
    std::string s;
    for (CardId c : cards) s += text(c);
    return s;
}

Result<std::vector<CardId>, CardError> parseList(std::string_view input) {
    std::u32string chars;
    // Separators go before pairing, so "K d" and "K,d" both read as Kd; input with nothing else
    // gives an empty list.
    for (char32_t c : Unicode::decode(input)) {
        if (!Unicode::isWhitespace(c) && c != U',') chars.push_back(c);
    }
    std::vector<CardId> cards;
    CardMask seen = 0;
    for (size_t i = 0; i < chars.size(); i += 2) {
        // An odd count leaves a lone last character without a suit: "Kd7" fails as bad with "7".
        const size_t len = i + 1 < chars.size() ? 2 : 1;
        const auto r = rank(chars[i]);
        const auto s = len == 2 ? suit(chars[i + 1]) : std::nullopt;
        if (!r || !s) return fail(CardError::bad(Unicode::encode(std::u32string_view(chars).substr(i, len))));
        const CardId id = *r * 4 + *s;
        // The text is rebuilt from the id, so a repeated "KD" is reported as "Kd".
        if (seen & bit(id)) return fail(CardError::duplicate(text(id)));
        seen |= bit(id);
        cards.push_back(id);
    }
    return cards;
}

}  // namespace Cards
}  // namespace brindmoor
