#pragma once
// Renamings of the four suits. Strength values do not depend on the names of the
// suits, so renaming every card of a deal, its board and its runout gives the same
// showdown. The engine uses the renamings that keep the board and the dead cards as
// they are (and, for some methods, every player's weights too): work done for one
// runout or one deal then stands for all its renamed copies.

#include <array>
#include <cstdint>
#include <vector>

#include "core/cards.hpp"
#include "core/prepared.hpp"

namespace brindmoor {

// A renaming: suit s becomes to[s].
using SuitRenaming = std::array<int, 4>;

// The mask with every card's suit renamed.
constexpr CardMask renameSuits(CardMask m, const SuitRenaming& to) {
    CardMask r = 0;
    for (int s = 0; s < 4; ++s) r |= ((m >> (16 * s)) & 0x1FFF) << (16 * to[static_cast<size_t>(s)]);
    return r;
}

// The 13 rank bits of one suit of a mask.
constexpr std::uint32_t suitLane(CardMask m, int s) { return static_cast<std::uint32_t>((m >> (16 * s)) & 0x1FFF); }

// The renamings that exchange suits only within blocks: the suits are split into
// blocks, and every permutation inside the blocks is a renaming of the set.
class SuitBlocks {
public:
    // Every suit a block of its own: only the identity.
    SuitBlocks() = default;

    // Puts suits a and b, and the suits of their blocks, into one block.
    void join(int a, int b);

    bool sameBlock(int a, int b) const { return block_[static_cast<size_t>(a)] == block_[static_cast<size_t>(b)]; }

    // The number of renamings in the set.
    int order() const { return order_; }

    // True for exactly one runout of each set of runouts that the renamings turn into
    // each other: the one whose suits, within each block, hold non-increasing rank sets
    // in suit order.
    bool canonical(CardMask runout) const {
        for (int i = 0; i < adjacent_; ++i)
            if (suitLane(runout, first_[static_cast<size_t>(i)]) < suitLane(runout, second_[static_cast<size_t>(i)]))
                return false;
        return true;
    }

    // False when no runout that adds only cards of rank `rank` or below to `partial` can
    // be canonical: within a block, a later suit already holds a higher rank set above
    // `rank` than an earlier one.
    bool canStillBeCanonical(CardMask partial, int rank) const {
        const int shift = rank + 1;
        for (int i = 0; i < adjacent_; ++i)
            if ((suitLane(partial, first_[static_cast<size_t>(i)]) >> shift) <
                (suitLane(partial, second_[static_cast<size_t>(i)]) >> shift))
                return false;
        return true;
    }

    // How many different runouts the renamings make of a canonical runout (itself included).
    int orbit(CardMask runout) const;

    // Every renaming of the set, the identity first.
    std::vector<SuitRenaming> renamings() const;

private:
    void update();

    std::array<int, 4> block_{0, 1, 2, 3};  // the smallest suit of each suit's block
    // Consecutive suits of a block, in suit order.
    std::array<int, 3> first_{}, second_{};
    int adjacent_ = 0;
    int order_ = 1;
};

// The renamings that keep the board and the dead cards.
SuitBlocks boardSymmetry(const Prepared& p);

// Those of them that also keep every player's weights: each live combination's
// renamed copy is live for the same player with the same weight.
SuitBlocks weightSymmetry(const Prepared& p);

// The index of a combination (core/combos.hpp) from its two-card mask.
int comboOfMask(CardMask twoCards);

}  // namespace brindmoor
