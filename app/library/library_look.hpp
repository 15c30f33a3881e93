#pragma once
// Colours of the Library tab beyond the shared ones: orange for a pack file's bad
// lines and for a save that replaces one of the user's ranges.

#include <QColor>

namespace brindmoor::LibraryLook {

inline const QColor orange = QColor::fromRgbF(1.0f, 0.62f, 0.2f, 0.9f);

}  // namespace brindmoor::LibraryLook
