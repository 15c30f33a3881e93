/*
 * Draws small symbols as vector shapes whose measures are fractions of a square fitted into the
 * target box. The painting function works on a painter the caller owns and hands it back with its
 * earlier settings. The icon function runs it twice on transparent pixmaps, once in the given
 * colour and once faded, to fill the normal and disabled modes of one QIcon.
 */
#include "app/theme/symbols.hpp"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/theme/theme.hpp"

namespace brindmoor::Symbols {

void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color) {
    const double side = std::min(box.width(), box.height());
    // The largest square that fits, centred: a box of 30 by 10 at the origin gives a side of 10
    // starting at x 10.
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The pen, brush and render hint set below last until restore() at the end, so a case must
    // leave by break and not by return.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (symbol) {
    case Symbol::plus:
    case Symbol::xmark: {
        // The line width has a floor: side 10 gives 1.4, while below a side of about 8.6 it stays
        // at 1.2 so that the lines do not fade out.
        QPen pen(color, std::max(1.2, side * 0.14), Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Round caps reach half the pen's width past the ends. At side 10 the plus has a margin of
        // 1.2 and caps of 0.7, which leaves 0.5 free at the edge.
        const double m = side * (symbol == Symbol::plus ? 0.12 : 0.2);
        if (symbol == Symbol::plus) {
            painter.drawLine(QPointF(r.center().x(), r.top() + m), QPointF(r.center().x(), r.bottom() - m));
            painter.drawLine(QPointF(r.left() + m, r.center().y()), QPointF(r.right() - m, r.center().y()));
        } else {
            painter.drawLine(QPointF(r.left() + m, r.top() + m), QPointF(r.right() - m, r.bottom() - m));
            painter.drawLine(QPointF(r.right() - m, r.top() + m), QPointF(r.left() + m, r.bottom() - m));
        }
        break;
    }
    case Symbol::play: {
        QPainterPath path;
        const double h = side * 0.78, w = h * 0.87;
        // The box centre falls at 42% of the triangle's width, not half, so the shape sits
        // slightly right and its heavier left side does not look off centre.
        const double x0 = r.center().x() - w * 0.42, y0 = r.center().y() - h / 2;
        path.moveTo(x0, y0);
        path.lineTo(x0 + w, y0 + h / 2);
        path.lineTo(x0, y0 + h);
        path.closeSubpath();
        // Stroking the filled triangle in its own colour with round joins is what rounds its
        // corners.
        painter.setPen(QPen(color, side * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawPath(path);
        break;
    }
    case Symbol::grid: {
        // Nine squares, the top-left one filled, the others outlined.
        const double gap = side * 0.1, cell = (side - 2 * gap) / 3;
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < 9; ++i) {
            // i % 3 is the column and i / 3 the row: i = 5 lands in column 2, row 1.
            const QRectF c(r.left() + (i % 3) * (cell + gap), r.top() + (i / 3) * (cell + gap), cell, cell);
            const double w = std::max(1.0, side * 0.07);
            if (i == 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawRoundedRect(c, cell * 0.2, cell * 0.2);
                // Without this reset the eight squares that follow would be filled too.
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.setPen(QPen(color, w));
                // The outline is drawn half inside and half outside its path, so the path is inset
                // by w / 2 to keep the square within its cell.
                painter.drawRoundedRect(c.adjusted(w / 2, w / 2, -w / 2, -w / 2), cell * 0.2, cell * 0.2);
            }
        }
        break;
    }
    case Symbol::chevronRight: {
        QPen pen(color, std::max(1.2, side * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // h is half the height, and each arm runs h across and h down, so the arms slope at 45
        // degrees.
        const double x = r.center().x(), y = r.center().y(), h = side * 0.36;
        const QPointF points[3] = {{x - h / 2, y - h}, {x + h / 2, y}, {x - h / 2, y + h}};
        painter.drawPolyline(points, 3);
        break;
    }
    case Symbol::stop: {
        const double s = side * 0.66;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), s * 0.15, s * 0.15);
        break;
    }
    }
    painter.restore();
}

QIcon icon(Symbol symbol, const QColor& color, int pixels, int gap) {
    const double ratio = std::max(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    auto make = [&](const QColor& c) {
        // The pixmap is sized in physical pixels: 10 px with a gap of 5 at ratio 2 gives 30 by 20.
        // Once the ratio is set on it, painting uses logical coordinates again.
        QPixmap pm(static_cast<int>((pixels + gap) * ratio), static_cast<int>(pixels * ratio));
        pm.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, so it must be cleared before painting.
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        // The symbol takes the left square only; the gap stays transparent on its right.
        paint(painter, symbol, QRectF(0, 0, pixels, pixels), c);
        return pm;
    };
    QIcon icon;
    icon.addPixmap(make(color), QIcon::Normal);
    icon.addPixmap(make(Theme::faded(color, 0.35)), QIcon::Disabled);
    return icon;
}

}  // namespace brindmoor::Symbols
