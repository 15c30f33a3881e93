/*
 * Turns range names into spots and spots back into names, and hashes spots for unordered
 * containers. A name is split into lower-cased words, whose count picks the pattern to check;
 * position words are looked up in a SpotPositions table, whose indexes give the order of action. A
 * name that fits no pattern, or whose positions are in the wrong order, gives no spot.
 */
#include "library/spot.hpp"

#include <vector>

#include "core/unicode.hpp"
#include "library/letter_case.hpp"

namespace brindmoor {

namespace {

// Lower-cased words at whitespace, empty words dropped.
std::vector<std::u32string> lowerWords(std::string_view text) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (char32_t c : Unicode::decode(text)) {
        if (Unicode::isWhitespace(c)) {
            if (!word.empty()) words.push_back(LetterCase::lower(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // The last word has no whitespace after it, so the loop has not stored it yet.
    if (!word.empty()) words.push_back(LetterCase::lower(word));
    return words;
}

bool isThreeBetWord(const std::u32string& word) { return word == U"3-bet" || word == U"3bet"; }

}  // namespace

SpotPositions::SpotPositions(std::span<const std::string> positions) : positions_(positions) {
    first_.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        first_.try_emplace(LetterCase::lower(Unicode::decode(positions[i])), static_cast<int>(i));
}

int SpotPositions::indexOf(const std::u32string& lowerWord) const {
    const auto at = first_.find(lowerWord);
    return at == first_.end() ? -1 : at->second;
}

std::optional<Spot> Spot::parse(std::string_view name, std::span<const std::string> positions) {
    return parse(name, SpotPositions(positions));
}

std::optional<Spot> Spot::parse(std::string_view name, const SpotPositions& table) {
    const auto words = lowerWords(name);
    if (words.size() != 2 && words.size() != 4 && words.size() != 5) return std::nullopt;
    const std::span<const std::string> positions = table.names();
    const int h = table.indexOf(words[0]);
    if (h < 0) return std::nullopt;
    // The spot takes the table's spelling, not the name's: with "BTN" in the table, "btn open"
    // gives the hero "BTN".
    const std::string& hero = positions[static_cast<size_t>(h)];

    switch (words.size()) {
    case 2:
        // The last position cannot open: of six positions, only indexes 0 to 4 pass.
        if (words[1] == U"open" && h < static_cast<int>(positions.size()) - 1)
            return Spot{SpotAction::open, hero, std::nullopt};
        return std::nullopt;
    case 4: {
        if (words[2] != U"vs") return std::nullopt;
        SpotAction action;
        if (words[1] == U"call") action = SpotAction::call;
        else if (isThreeBetWord(words[1])) action = SpotAction::threeBet;
        else return std::nullopt;
        const int v = table.indexOf(words[3]);
        // The villain has already raised, so must act before the hero. With UTG, CO, BTN, SB, BB,
        // "BB call vs BTN" passes as 2 < 4, while "BTN call vs BB" gives none.
        if (v < 0 || v >= h) return std::nullopt;
        return Spot{action, hero, positions[static_cast<size_t>(v)]};
    }
    case 5: {
        if (words[1] != U"call" || words[2] != U"vs" || !isThreeBetWord(words[4])) return std::nullopt;
        const int v = table.indexOf(words[3]);
        // Here the hero raised first and the villain re-raised, so the order is reversed: "CO call
        // vs BTN 3-bet" passes as 1 < 2.
        if (v < 0 || h >= v) return std::nullopt;
        return Spot{SpotAction::vsThreeBet, hero, positions[static_cast<size_t>(v)]};
    }
    default:
        return std::nullopt;
    }
}

std::string Spot::name() const {
    const std::string other = villain.value_or("");
    switch (action) {
    case SpotAction::open: return hero + " open";
    case SpotAction::call: return hero + " call vs " + other;
    case SpotAction::threeBet: return hero + " 3-bet vs " + other;
    case SpotAction::vsThreeBet: return hero + " call vs " + other + " 3-bet";
    }
    return hero;
}

}  // namespace brindmoor

std::size_t std::hash<brindmoor::Spot>::operator()(const brindmoor::Spot& spot) const noexcept {
    std::size_t h = 0;
    // The running value feeds into each step, so the order of the parts counts and swapping hero
    // and villain generally changes the hash.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const std::hash<std::string_view> text;
    mix(text(brindmoor::rawValue(spot.action)));
    mix(text(spot.hero));
    // Mixing in the presence flag separates a spot without a villain from one whose villain is an
    // empty string.
    mix(spot.villain ? 1 : 0);
    if (spot.villain) mix(text(*spot.villain));
    return h;
}
