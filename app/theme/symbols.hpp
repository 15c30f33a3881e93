#pragma once
// The few small symbols the views show (a plus, a cross, play and stop, a 3 by 3
// grid with its top-left square filled, a chevron pointing right), painted here so
// that no icon theme is needed.

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace brindmoor {

enum class Symbol { plus, xmark, play, stop, grid, chevronRight };

namespace Symbols {

// Paints the symbol centred in `box`, its lines scaled to the box.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);
// An icon of the symbol at `pixels`, with a dimmed form for disabled buttons, and
// `gap` px of room after it, so that a button's title does not touch it.
QIcon icon(Symbol symbol, const QColor& color, int pixels, int gap = 5);

}  // namespace Symbols
}  // namespace brindmoor
