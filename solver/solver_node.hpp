#pragma once
// One node of the betting tree: a fixed-width record addressed by its index.

#include <cstdint>
#include <optional>

namespace brindmoor {

struct SolverNode {
    enum class Kind : std::uint8_t { action = 0, chance = 1, fold = 2, showdown = 3 };

    // The kind of a raw value 0..3, or none.
    static std::optional<Kind> kindFromRaw(std::uint8_t raw) {
        if (raw > 3) return std::nullopt;
        return static_cast<Kind>(raw);
    }

    Kind kind = Kind::action;
    std::uint8_t player = 0;  // decision node: the actor; fold leaf: the folder; else 0
    std::uint8_t street = 0;  // 0 flop, 1 turn, 2 river
    std::uint8_t depth = 0;   // cards dealt since the tree's first street
    std::int32_t firstChild = 0;
    std::int32_t childCount = 0;
    float amount = 0;  // leaves: the chips the loser has put into the pot
    float rake = 0;    // leaves: the rake the winner pays
    std::int64_t storage = -1;  // the solver's copy of a decision node: first storage slot
    std::int64_t block = -1;    // the solver's copy of a decision node: first block number
    double pot = 0;
    double commit0 = 0;  // what player 0 has put in beyond the starting half pot
    double commit1 = 0;

    bool operator==(const SolverNode&) const = default;
};

}  // namespace brindmoor
