#pragma once
// The hole-card row of the range panel: two slots for the selected player's exact hand.

#include <array>
#include <optional>
#include <string>

namespace brindmoor {

class HandRow {
public:
    using Slots = std::array<std::optional<int>, 2>;

    // The line beside the slots: how far an exact hand is entered, or whose it is.
    // `entering` is true while two cards are being picked or the range is not one hand.
    static std::string status(const Slots& slots, bool entering, const std::string& playerName);
};

}  // namespace brindmoor
