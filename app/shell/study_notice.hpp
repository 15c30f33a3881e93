#pragma once
// The notice that Brindmoor is a study tool for use away from the table, shown once
// at first start, in the About box and in the solver window's help.

namespace brindmoor::StudyNotice {

inline constexpr const char* text =
    "Brindmoor is a study tool for use away from the table. Many poker sites ban third-party tools while "
    "their client is open. Close Brindmoor before you play on those sites.";

}  // namespace brindmoor::StudyNotice
