/*
 * Spells a grid cell as hand text, higher rank first.
 */
#include "core/grid.hpp"

#include "core/cards.hpp"

namespace brindmoor::Grid {

std::string name(int cell) {
    const char hi = Cards::rankChars[static_cast<size_t>(highRank(cell))];
    const char lo = Cards::rankChars[static_cast<size_t>(lowRank(cell))];
    // Without this early return, cell 0 would read "AAo".
    if (isPair(cell)) return {hi, hi};
    return {hi, lo, isSuited(cell) ? 's' : 'o'};
}

}  // namespace brindmoor::Grid
