#include "app/views/range_grid_view.hpp"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "core/grid.hpp"

namespace brindmoor {

std::optional<int> RangeGridView::cellIndex(QPointF point, double cellSize) {
    const double x = point.x(), y = point.y();
    if (!(x >= 0) || !(y >= 0) || !(cellSize > 0)) return std::nullopt;
    const double column = x / cellSize, row = y / cellSize;
    if (column >= 13 || row >= 13) return std::nullopt;
    return static_cast<int>(row) * 13 + static_cast<int>(column);
}

void RangeGridView::paintCells(QPainter& painter, double side, const std::array<double, 169>& fractions,
                               const QColor& color, std::optional<int> outlined) {
    const double cell = side / 13;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont nameFont = Theme::font(std::max(0.28 * cell, 8.0), QFont::DemiBold, Theme::Design::rounded);
    painter.setFont(nameFont);
    constexpr double radius = 3;
    for (int i = 0; i < Grid::cellCount; ++i) {
        const int row = Grid::row(i), column = Grid::column(i);
        const QRectF r = QRectF(column * cell, row * cell, cell, cell).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        const QColor empty = row == column ? Theme::cellPair : row < column ? Theme::cellSuited : Theme::cellOffsuit;
        painter.fillPath(shape, empty);

        const double frac = fractions[static_cast<size_t>(i)];
        if (frac >= 0.999) {
            painter.fillPath(shape, color);
        } else if (frac > 0) {
            const double h = std::max(r.height() * frac, 2.0);
            painter.save();
            painter.setClipPath(shape);
            painter.fillRect(QRectF(r.left(), r.bottom() - h, r.width(), h), Theme::faded(color, 0.75));
            painter.restore();
            painter.setPen(QPen(color, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
        if (outlined == i) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        painter.setPen(frac >= 0.5 ? QColor::fromRgbF(0, 0, 0, 0.78f) : Theme::faded(Theme::text, 0.85));
        painter.drawText(r, Qt::AlignCenter, QString::fromStdString(Grid::name(i)));
    }
    painter.restore();
}

}  // namespace brindmoor
