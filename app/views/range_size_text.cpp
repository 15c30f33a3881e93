/*
 * Formats a summed range weight as a combination count and a percentage.
 */
#include "app/views/range_size_text.hpp"

#include "core/combos.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

std::string rangeSizeText(double weightSum) {
    return Fmt::count(weightSum) + " combos \u00B7 " + rangeShareText(weightSum);
}

// 34 / 1326 * 100 is 2.564, shown as "2.6%".
std::string rangeShareText(double weightSum) { return Fmt::fixed(weightSum / Combos::count * 100, 1) + "%"; }

}  // namespace brindmoor
