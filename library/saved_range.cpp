#include "library/saved_range.hpp"

#include <utility>

#include "core/combos.hpp"

namespace brindmoor {

SavedRange::SavedRange(std::string pack, std::string name, std::vector<std::string> tags, const HandRange& range,
                       std::optional<Spot> spot, RangeOrigin origin, bool replacesStarter)
    : pack_(std::move(pack)),
      name_(std::move(name)),
      tags_(std::move(tags)),
      weights_(std::make_shared<const Weights>(Weights{range, cellMeans(range)})),
      spot_(std::move(spot)),
      origin_(origin),
      replacesStarter_(replacesStarter) {}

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
    return id() == other.id() && tags_ == other.tags_ && origin_ == other.origin_ &&
           (weights_ == other.weights_ || weights_->range == other.weights_->range);
}

std::array<double, Grid::cellCount> SavedRange::cellMeans(const HandRange& range) {
    std::array<double, Grid::cellCount> means{};
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        const auto combos = Combos::byCell(cell);
        double sum = 0;
        for (const auto combo : combos) sum += range.weights[static_cast<size_t>(combo)];
        means[static_cast<size_t>(cell)] = sum / static_cast<double>(combos.size());
    }
    return means;
}

}  // namespace brindmoor
