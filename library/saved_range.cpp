#include "library/saved_range.hpp"

#include <utility>

#include "core/combos.hpp"

namespace brindmoor {

SavedRange::SavedRange(std::string pack, std::string name, std::vector<std::string> tags, const HandRange& range,
                       std::optional<Spot> spot, RangeOrigin origin, bool replacesStarter)
    : pack_(std::move(pack)),
      name_(std::move(name)),
      tags_(std::move(tags)),
      range_(range),
      spot_(std::move(spot)),
      origin_(origin),
      replacesStarter_(replacesStarter),
      cells_(cellMeans(range)) {}

std::string SavedRange::id() const { return pack_ + "/" + name_; }

SavedRange SavedRange::with(const std::optional<std::string>& pack, RangeOrigin origin, bool replacesStarter,
                            const std::optional<Spot>& spot) const {
    return SavedRange(pack.value_or(pack_), name_, tags_, range_, spot, origin, replacesStarter);
}

bool SavedRange::operator==(const SavedRange& other) const {
    return id() == other.id() && tags_ == other.tags_ && range_ == other.range_ && origin_ == other.origin_;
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
