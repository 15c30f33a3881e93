#pragma once
// The tabs of the main window's side panel; the raw value is also the stored setting.

#include <array>
#include <string_view>
#include <utility>

#include "core/raw_value.hpp"

namespace brindmoor {

enum class SideTab { library, groups, hits };

template <>
struct RawValues<SideTab> {
    static constexpr std::array<std::pair<SideTab, std::string_view>, 3> table{{
        {SideTab::library, "library"}, {SideTab::groups, "groups"}, {SideTab::hits, "hits"},
    }};
};

}  // namespace brindmoor
