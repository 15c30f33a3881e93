#pragma once
// The hand-groups tab: the Action and Kind pickers, the group chips, a note on what a
// click does and Undo.

#include <string>

#include "core/hand_group.hpp"

namespace brindmoor {

class GroupsView {
public:
    // "A click removes the group, at the brush weight (50%). Kind does not change the pair groups."
    static std::string note(GroupMode mode, double brush);
};

}  // namespace brindmoor
