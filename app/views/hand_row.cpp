#include "app/views/hand_row.hpp"

namespace brindmoor {

std::string HandRow::status(const Slots& slots, bool entering, const std::string& playerName) {
    if (!entering) return "Exact hand of " + playerName;
    const int filled = (slots[0] ? 1 : 0) + (slots[1] ? 1 : 0);
    return filled == 1 ? "Pick the second card" : "Pick 2 cards for an exact hand";
}

}  // namespace brindmoor
