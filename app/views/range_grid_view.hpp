#pragma once
// The 13 by 13 grid of the selected player's range.

#include <optional>

#include <QPointF>

namespace brindmoor {

class RangeGridView {
public:
    // The grid cell under a point of the grid's own top-left-origin coordinates, for
    // square cells of `cellSize`; none outside the grid, on its right or bottom edge,
    // or when the cells have no size.
    static std::optional<int> cellIndex(QPointF point, double cellSize);
};

}  // namespace brindmoor
