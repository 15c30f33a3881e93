/*
 * Packs the weights of a range into the smallest of three forms and unpacks them on demand. The
 * constructor tries the half-byte form first and turns to a sorted table when a seventeenth
 * distinct weight appears; range() tells the forms apart by which vectors are empty. Copies made
 * by with() share one immutable packed block, which also gives equality a quick first test.
 */
#include "library/saved_range.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "core/combos.hpp"

namespace brindmoor {

SavedRange::SavedRange(std::string pack, std::string name, std::vector<std::string> tags, const HandRange& range,
                       std::optional<Spot> spot, RangeOrigin origin, bool replacesStarter)
    : pack_(std::move(pack)),
      name_(std::move(name)),
      tags_(std::move(tags)),
      weights_(std::make_shared<const Weights>(range)),
      spot_(std::move(spot)),
      origin_(origin),
      replacesStarter_(replacesStarter) {}

namespace {

// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, neither of which == on
// doubles would do.
std::uint64_t bitsOf(double w) { return std::bit_cast<std::uint64_t>(w); }

}  // namespace

SavedRange::Weights::Weights(const HandRange& range) {
    // Most ranges hold a handful of distinct weights, looked up one by one; a range
    // with more is indexed through its sorted weights instead.
    for (size_t combo = 0; combo < range.weights.size(); ++combo) {
        const double w = range.weights[combo];
        size_t at = 0;
        while (at < count && bitsOf(few[at]) != bitsOf(w)) ++at;
        if (at == count) {
            // The table is full and this weight is new. The nibbles written so far are left
            // behind, as range() ignores them once `many` is filled.
            if (count == few.size()) {
                indexSorted(range);
                return;
            }
            few[count++] = w;
        }
        // An even combination takes the low half, an odd one the high half: combination 5 with
        // table index 3 puts 0x30 into nibbles[2]. The |= relies on the array starting as zeros.
        nibbles[combo / 2] |= static_cast<std::uint8_t>(at << (combo % 2 * 4));
    }
}

void SavedRange::Weights::indexSorted(const HandRange& range) {
    std::vector<std::uint64_t> distinct;
    distinct.reserve(range.weights.size());
    for (double w : range.weights) distinct.push_back(bitsOf(w));
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // A byte can index 256 entries, 0 to 255. Above that the weights are stored in combination
    // order and `bytes` stays empty, which marks this form.
    if (distinct.size() > 256) {
        many.assign(range.weights.begin(), range.weights.end());
        return;
    }
    many.reserve(distinct.size());
    for (std::uint64_t bits : distinct) many.push_back(std::bit_cast<double>(bits));
    bytes.resize(range.weights.size());
    for (size_t combo = 0; combo < range.weights.size(); ++combo) {
        // The search always finds an exact match, since `distinct` was built from these same
        // weights; `many` has the same order, so the position serves both.
        const auto at = std::lower_bound(distinct.begin(), distinct.end(), bitsOf(range.weights[combo]));
        bytes[combo] = static_cast<std::uint8_t>(at - distinct.begin());
    }
}

HandRange SavedRange::Weights::range() const {
    HandRange out;
    // `many` must be tested first: `bytes` is empty in the half-byte form too.
    if (many.empty()) {
        for (size_t combo = 0; combo < out.weights.size(); ++combo)
            out.weights[combo] = few[(nibbles[combo / 2] >> (combo % 2 * 4)) & 0xF];
    } else if (bytes.empty()) {
        std::copy(many.begin(), many.end(), out.weights.begin());
    } else {
        for (size_t combo = 0; combo < out.weights.size(); ++combo) out.weights[combo] = many[bytes[combo]];
    }
    return out;
}

HandRange SavedRange::range() const { return weights_->range(); }

std::string SavedRange::id() const { return pack_ + "/" + name_; }

SavedRange SavedRange::with(const std::optional<std::string>& pack, RangeOrigin origin, bool replacesStarter,
                            const std::optional<Spot>& spot) const {
    // The same weights, so the same cell means.
    SavedRange copy = *this;
    if (pack) copy.pack_ = *pack;
    copy.origin_ = origin;
    copy.replacesStarter_ = replacesStarter;
    copy.spot_ = spot;
    return copy;
}

bool SavedRange::operator==(const SavedRange& other) const {
    // The shared pointer is compared first so that copies of one range are not unpacked.
    return id() == other.id() && tags_ == other.tags_ && origin_ == other.origin_ &&
           (weights_ == other.weights_ || range() == other.range());
}

std::array<double, Grid::cellCount> SavedRange::cellMeans(const HandRange& range) {
    std::array<double, Grid::cellCount> means{};
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        const auto combos = Combos::byCell(cell);
        double sum = 0;
        for (const auto combo : combos) sum += range.weights[static_cast<size_t>(combo)];
        // A cell of four combinations weighing 1, 1, 0.5 and 0.5 gets 3 / 4 = 0.75.
        means[static_cast<size_t>(cell)] = sum / static_cast<double>(combos.size());
    }
    return means;
}

}  // namespace brindmoor
