#include "app/views/suits_popover.hpp"

#include <algorithm>
#include <set>

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

std::vector<int> SuitsPopover::sorted(std::span<const int> combos) {
    std::vector<int> out(combos.begin(), combos.end());
    auto key = [](int c) {
        const auto pair = Combos::cards[static_cast<size_t>(c)];
        return std::make_pair(Cards::suitOf(pair.high), Cards::suitOf(pair.low));
    };
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return key(a) > key(b); });
    return out;
}

std::vector<int> SuitsPopover::percents(std::span<const double> weights) {
    std::vector<int> out;
    out.reserve(weights.size());
    for (double w : weights) {
        // A weight that is not a number counts as none.
        if (!(w > 0)) {
            out.push_back(0);
            continue;
        }
        out.push_back(std::max(1, static_cast<int>(Fmt::roundHalfAway(std::min(w, 1e6) * 100))));
    }
    return out;
}

std::optional<std::string> SuitsPopover::weightNote(std::span<const int> percents) {
    std::set<int> values;
    for (int p : percents)
        if (p > 0) values.insert(p);
    if (values.size() > 1) return "The combos have different weights. The number on a combo is its weight.";
    if (values.empty() || *values.begin() > 99) return std::nullopt;
    const std::string n = Fmt::group(*values.begin());
    return "Weight " + n + "%: each combo is played " + n + "% of the time.";
}

std::string SuitsPopover::countText(int inRange, int total) {
    return Fmt::group(inRange) + " of " + Fmt::group(total) + " combos";
}

std::string SuitsPopover::brushText(double brush) {
    return "All and new combos get " + Fmt::group(static_cast<std::int64_t>(brush * 100)) + "%";
}

std::string SuitsPopover::flushHelp(int suit) {
    static constexpr const char* names[] = {"clubs", "diamonds", "hearts", "spades"};
    return std::string("Keep only the ") + names[suit & 3] + " in suited hands";
}

}  // namespace brindmoor
