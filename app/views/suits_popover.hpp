#pragma once
// The suits popover of a grid cell: the cell's combinations one by one for the
// selected player, with All, None, the flush-suit buttons and Undo.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brindmoor {

class SuitsPopover {
public:
    // The display order of a cell's combinations: larger suits first, on the higher
    // card and then on the lower card (AsAh, AsAd, ... AdAc).
    static std::vector<int> sorted(std::span<const int> combos);
    // Whole percentages: 0 for a weight of 0 or less, otherwise at least 1.
    static std::vector<int> percents(std::span<const double> weights);
    // The note over the chips: different weights explained, or the one weight below 100.
    static std::optional<std::string> weightNote(std::span<const int> percents);
    // "3 of 6 combos".
    static std::string countText(int inRange, int total);
    // "All and new combos get 75%".
    static std::string brushText(double brush);
    // "Keep only the hearts in suited hands".
    static std::string flushHelp(int suit);
};

}  // namespace brindmoor
