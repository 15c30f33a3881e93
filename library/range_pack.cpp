/*
 * Linear searches over a pack's ranges, where the first match in stored order wins over later
 * duplicates.
 */
#include "library/range_pack.hpp"

#include "library/letter_case.hpp"

namespace brindmoor {

const SavedRange* RangePack::rangeAt(const Spot& spot) const {
    for (const auto& range : ranges)
        if (range.spot() && *range.spot() == spot) return &range;
    return nullptr;
}

// The pointer leads into `ranges`, so it is valid only until that vector changes or the pack goes
// away.
const SavedRange* RangePack::rangeNamed(std::string_view name) const {
    for (const auto& range : ranges)
        if (LetterCase::equalIgnoringCase(range.name(), name)) return &range;
    return nullptr;
}

std::vector<SavedRange> RangePack::others() const {
    std::vector<SavedRange> out;
    for (const auto& range : ranges)
        if (!range.spot()) out.push_back(range);
    return out;
}

}  // namespace brindmoor
