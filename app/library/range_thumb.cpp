/*
 * Paints a range's 13 by 13 picture through one static function that works on any painter; the
 * widget only keeps a copy of the weights, the colour and the mark, and calls that function when
 * it is repainted. The picture sits lower than the widget's top edge by the dot's overhang, and
 * the helpers for bar and dot supply the sizes that the painting uses.
 */
#include "app/library/range_thumb.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "core/grid.hpp"

namespace brindmoor {

namespace {

// A weight of at least this fills its cell.
constexpr double fullWeight = 0.999;

}  // namespace

RangeThumb::RangeThumb(std::span<const double> cells, const QColor& color, double size, bool mine, QWidget* parent)
    : QWidget(parent), size_(size) {
    // Room for the dot beyond the picture: a size of 26 gives a widget of 28 by 28.
    const int side = static_cast<int>(std::ceil(size + dotOverhang));
    setFixedSize(side, side);
    set(cells, color, mine);
}

void RangeThumb::set(std::span<const double> cells, const QColor& color, bool mine) {
    cells_.assign(cells.begin(), cells.end());
    color_ = color;
    mine_ = mine;
    update();
}

QRectF RangeThumb::pictureRect() const { return {0, dotOverhang, size_, size_}; }

double RangeThumb::barHeight(double weight, double pitch) {
    // Written as a negation so that a NaN weight gets no bar either.
    if (!(weight > 0) || weight >= fullWeight) return 0;
    // A small weight stays visible: at pitch 2, weight 0.1 gives max(0.6, 0.15) = 0.6, while 0.5
    // gives 0.75 of the cell's 1.5.
    return std::max(0.3 * pitch, weight * (pitch - 0.5));
}

double RangeThumb::dotDiameter(double size) { return std::max(0.17 * size, 5.0); }

QRectF RangeThumb::dotRect(const QRectF& square) {
    const double d = dotDiameter(square.width());
    // For a picture of 26 at (0, 2) the dot is 5 wide and covers x 23 to 28 and y 0 to 5, just
    // inside the widget.
    return {square.right() - d + dotOverhang, square.top() - dotOverhang, d, d};
}

void RangeThumb::paint(QPainter& painter, const QRectF& square, std::span<const double> cells, const QColor& color,
                       bool mine) {
    const double size = square.width();
    const double pitch = size / 13;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(square, 3, 3);
    // Intersecting keeps a clip the caller has already set, such as a row's.
    painter.setClipPath(clip, Qt::IntersectClip);
    const QColor bar = Theme::faded(color, 0.7);
    for (int i = 0; i < Grid::cellCount; ++i) {
        const int row = i / 13, column = i % 13;
        const QRectF cell(square.left() + column * pitch, square.top() + row * pitch, pitch - 0.5, pitch - 0.5);
        painter.fillRect(cell, row < column ? Theme::cellSuited : row == column ? Theme::cellPair : Theme::cellOffsuit);
        const double w = static_cast<size_t>(i) < cells.size() ? cells[static_cast<size_t>(i)] : 0.0;
        if (w >= fullWeight) {
            painter.fillRect(cell, color);
        } else if (const double h = barHeight(w, pitch); h > 0) {
            painter.fillRect(QRectF(cell.left(), cell.bottom() - h, cell.width(), h), bar);
        }
    }
    // The rounded clip has to go before the dot is drawn, or it would cut off the part that
    // overhangs.
    painter.restore();
    if (mine) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(Theme::background, 1));
        // Half a pixel in on each side keeps the 1 px outline within dotRect.
        painter.drawEllipse(dotRect(square).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
}

void RangeThumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, pictureRect(), cells_, color_, mine_);
}

}  // namespace brindmoor
