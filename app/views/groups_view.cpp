#include "app/views/groups_view.hpp"

#include <cmath>

#include "core/fmt.hpp"

namespace brindmoor {

std::string GroupsView::note(GroupMode mode, double brush) {
    std::string out;
    switch (mode) {
    case GroupMode::add: out = "A click adds the group"; break;
    case GroupMode::remove: out = "A click removes the group"; break;
    case GroupMode::only: out = "A click makes the range only the group"; break;
    }
    out += ", at the brush weight (" + Fmt::group(static_cast<std::int64_t>(std::trunc(brush * 100))) +
           "%). Kind does not change the pair groups.";
    return out;
}

}  // namespace brindmoor
