#include "app/views/range_grid_view.hpp"

namespace brindmoor {

std::optional<int> RangeGridView::cellIndex(QPointF point, double cellSize) {
    const double x = point.x(), y = point.y();
    if (!(x >= 0) || !(y >= 0) || !(cellSize > 0)) return std::nullopt;
    const double column = x / cellSize, row = y / cellSize;
    if (column >= 13 || row >= 13) return std::nullopt;
    return static_cast<int>(row) * 13 + static_cast<int>(column);
}

}  // namespace brindmoor
