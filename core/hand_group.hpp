#pragma once
// The named hand groups of the groups tab, the kind filter of the non-pair groups
// and how a group is applied to a range.

#include <string_view>
#include <vector>

#include "core/raw_value.hpp"

namespace brindmoor {

enum class HandGroup {
    pairs, highPairs, middlePairs, lowPairs, broadway, connectors, oneGap, twoGap, threeGap,
    aceX, kingX, queenX, jackX, tenX,
};

enum class KindFilter { suited, offsuit, both };

enum class GroupMode { add, remove, only };

template <>
struct RawValues<HandGroup> {
    static constexpr std::array<std::pair<HandGroup, std::string_view>, 14> table{{
        {HandGroup::pairs, "pairs"}, {HandGroup::highPairs, "highPairs"},
        {HandGroup::middlePairs, "middlePairs"}, {HandGroup::lowPairs, "lowPairs"},
        {HandGroup::broadway, "broadway"}, {HandGroup::connectors, "connectors"},
        {HandGroup::oneGap, "oneGap"}, {HandGroup::twoGap, "twoGap"}, {HandGroup::threeGap, "threeGap"},
        {HandGroup::aceX, "aceX"}, {HandGroup::kingX, "kingX"}, {HandGroup::queenX, "queenX"},
        {HandGroup::jackX, "jackX"}, {HandGroup::tenX, "tenX"},
    }};
};

template <>
struct RawValues<KindFilter> {
    static constexpr std::array<std::pair<KindFilter, std::string_view>, 3> table{{
        {KindFilter::suited, "suited"}, {KindFilter::offsuit, "offsuit"}, {KindFilter::both, "both"},
    }};
};

template <>
struct RawValues<GroupMode> {
    static constexpr std::array<std::pair<GroupMode, std::string_view>, 3> table{{
        {GroupMode::add, "add"}, {GroupMode::remove, "remove"}, {GroupMode::only, "only"},
    }};
};

// The chip label of a group: "All", "TT+", "99–66", "2-gap" ...
std::string_view title(HandGroup group);
// The group's cells in ascending cell order.
std::vector<int> cells(HandGroup group, KindFilter kind);

}  // namespace brindmoor
