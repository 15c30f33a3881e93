#pragma once
// One range pack: a pack file as read (or the built-in starter pack), with its table
// positions, its saved ranges in file order and the messages of its rejected lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/saved_range.hpp"
#include "library/spot.hpp"

namespace brindmoor {

struct RangePack {
    // A pack file's name without ".txt", or the starter pack's name.
    std::string name;
    // The table positions, first to act first.
    std::vector<std::string> positions;
    // In file order; for a pack based on the starter pack, the merged order.
    std::vector<SavedRange> ranges;
    // One message per rejected line, in line order.
    std::vector<std::string> errors;
    // The starter pack this pack extends, as written in its "based on" line.
    std::optional<std::string> basedOn;

    // The first range whose spot is the given one, or null.
    const SavedRange* rangeAt(const Spot& spot) const;
    // The first range whose name equals the given one ignoring case, or null.
    const SavedRange* rangeNamed(std::string_view name) const;
    // The free ranges (those without a spot), in pack order.
    std::vector<SavedRange> others() const;
};

}  // namespace brindmoor
