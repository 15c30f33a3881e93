#pragma once
// A preflop spot: the situation that a saved range's name describes, at a table
// whose seats are named by the pack's positions (first to act first).

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/raw_value.hpp"

namespace brindmoor {

enum class SpotAction {
    open,        // the hero makes the first raise
    call,        // the hero calls the villain's open; the villain sits before the hero
    threeBet,    // the hero re-raises the villain's open; the villain sits before the hero
    vsThreeBet,  // the hero opened and calls the villain's 3-bet; the villain sits after the hero
};

template <>
struct RawValues<SpotAction> {
    static constexpr std::array<std::pair<SpotAction, std::string_view>, 4> table{{
        {SpotAction::open, "open"},
        {SpotAction::call, "call"},
        {SpotAction::threeBet, "threeBet"},
        {SpotAction::vsThreeBet, "vsThreeBet"},
    }};
};

// A pack's positions looked up by a lower-cased word: built once per pack, so that
// recognising a spot costs the length of the name, however many positions the pack
// names. Refers to the positions, which must outlive it.
class SpotPositions {
public:
    explicit SpotPositions(std::span<const std::string> positions);

    std::span<const std::string> names() const { return positions_; }
    // The index of the first position whose lower-cased form is the word, or -1.
    int indexOf(const std::u32string& lowerWord) const;

private:
    std::span<const std::string> positions_;
    std::unordered_map<std::u32string, int> first_;
};

struct Spot {
    SpotAction action = SpotAction::open;
    std::string hero;                    // spelled as in the positions list
    std::optional<std::string> villain;  // the opener (call, threeBet), the 3-bettor (vsThreeBet); none for open

    // The spot a range name describes against the positions, or none for a free range:
    // "BTN open", "BB call vs BTN", "SB 3-bet vs CO" ("3bet" too), "CO call vs BTN 3-bet".
    // Words are compared ignoring case; hero and villain are spelled as in the positions.
    static std::optional<Spot> parse(std::string_view name, std::span<const std::string> positions);
    static std::optional<Spot> parse(std::string_view name, const SpotPositions& positions);

    // The name the spot is shown and saved under; parse gives the spot back from it.
    std::string name() const;

    bool operator==(const Spot&) const = default;
};

}  // namespace brindmoor

template <>
struct std::hash<brindmoor::Spot> {
    std::size_t operator()(const brindmoor::Spot& spot) const noexcept;
};
