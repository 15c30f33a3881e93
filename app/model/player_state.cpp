#include "app/model/player_state.hpp"

#include "core/range_text.hpp"

namespace brindmoor {

PlayerState::PlayerState(std::string name_, std::string_view rangeText)
    : id(QUuid::createUuid()), name(std::move(name_)) {
    auto parsed = RangeText::parse(rangeText);
    if (parsed) range = *parsed;
    text = RangeText::format(range);
}

std::optional<std::string> PlayerState::sourceLabel() const {
    if (!source) return std::nullopt;
    std::string label = source->name();
    label += source->origin() == RangeOrigin::starter ? " \u00B7 starter" : " \u00B7 yours";
    // Exact comparison: a weight that is not a number never equals, so it reads as edited.
    if (!(source->range() == range)) label += " \u00B7 edited";
    return label;
}

}  // namespace brindmoor
