#pragma once
// Board hits: what a two-card hand makes and draws on a board, and a range's
// weights summed per class.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "core/cards.hpp"
#include "core/hand_range.hpp"

namespace brindmoor {

// The made-hand classes, strongest first. The raw value is the case's position
// (static_cast<int>), also the index into HitSummary::made.
enum class MadeHand : std::uint8_t {
    straightFlush, quads, fullHouse, flush, straight, set, trips, twoPair,
    overpair, topPair, underPair, middlePair, weakPair, aceHigh, nothing, boardPlays,
};

// The draw classes of a hand on a flop or turn. The raw value is the case's
// position, also the index into HitSummary::draws.
enum class Draw : std::uint8_t {
    comboDraw, flushDraw, nutFlushDraw, openEnded, gutshot, backdoorFlush, overcards,
};

inline constexpr int madeHandCount = 16;
inline constexpr int drawCount = 7;

inline constexpr std::array<MadeHand, madeHandCount> allMadeHands = {
    MadeHand::straightFlush, MadeHand::quads, MadeHand::fullHouse, MadeHand::flush,
    MadeHand::straight, MadeHand::set, MadeHand::trips, MadeHand::twoPair,
    MadeHand::overpair, MadeHand::topPair, MadeHand::underPair, MadeHand::middlePair,
    MadeHand::weakPair, MadeHand::aceHigh, MadeHand::nothing, MadeHand::boardPlays,
};

inline constexpr std::array<Draw, drawCount> allDraws = {
    Draw::comboDraw, Draw::flushDraw, Draw::nutFlushDraw, Draw::openEnded,
    Draw::gutshot, Draw::backdoorFlush, Draw::overcards,
};

// The class of a raw value, or none outside 0 ... 15 (0 ... 6 for draws).
constexpr std::optional<MadeHand> madeHandFromRaw(int raw) {
    if (raw < 0 || raw >= madeHandCount) return std::nullopt;
    return static_cast<MadeHand>(raw);
}
constexpr std::optional<Draw> drawFromRaw(int raw) {
    if (raw < 0 || raw >= drawCount) return std::nullopt;
    return static_cast<Draw>(raw);
}

// "Top pair", "No made hand" ...
std::string_view title(MadeHand made);

// A set of draws, one bit per case.
struct DrawSet {
    std::uint8_t bits = 0;

    constexpr DrawSet() = default;
    constexpr DrawSet(std::initializer_list<Draw> draws) {
        for (Draw d : draws) insert(d);
    }
    constexpr bool contains(Draw d) const { return (bits >> static_cast<int>(d)) & 1u; }
    constexpr void insert(Draw d) { bits = static_cast<std::uint8_t>(bits | (1u << static_cast<int>(d))); }
    constexpr bool empty() const { return bits == 0; }
    bool operator==(const DrawSet&) const = default;
};

// One hand's class and draws on a board.
struct HitInfo {
    MadeHand made = MadeHand::nothing;
    DrawSet draws;  // empty on a board of 0, 1, 2 or 5 cards
    bool operator==(const HitInfo&) const = default;
};

// A range's summed weights per class. A combination adds its weight to every draw
// it has, so the draws do not add up to the total.
struct HitSummary {
    std::array<double, madeHandCount> made{};
    std::array<double, drawCount> draws{};
    double total = 0;
    bool operator==(const HitSummary&) const = default;
};

namespace BoardHits {

// The class and draws of hole cards a and b (distinct, not on the board) on a board
// of up to five cards.
HitInfo classify(CardId a, CardId b, std::span<const CardId> board);

// Every combination of positive weight that touches neither the board nor a dead
// card, classified and added up by weight.
HitSummary summarize(const HandRange& range, std::span<const CardId> board, std::span<const CardId> dead);

}  // namespace BoardHits
}  // namespace brindmoor
