#pragma once
// The 13 by 13 grid of the selected player's range.

#include <array>
#include <optional>

#include <QColor>
#include <QPointF>

class QPainter;

namespace brindmoor {

class RangeGridView {
public:
    // The grid cell under a point of the grid's own top-left-origin coordinates, for
    // square cells of `cellSize`; none outside the grid, on its right or bottom edge,
    // or when the cells have no size.
    static std::optional<int> cellIndex(QPointF point, double cellSize);

    // Paints the grid, `side` px square at the painter's origin: each cell in its empty
    // colour, filled in `color` by its mean weight (`fractions`, 0..1), named, and the
    // cell of an open suits popover outlined in white.
    static void paintCells(QPainter& painter, double side, const std::array<double, 169>& fractions,
                           const QColor& color, std::optional<int> outlined);
};

}  // namespace brindmoor
