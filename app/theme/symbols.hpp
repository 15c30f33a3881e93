#pragma once
// The few small symbols the views show (a plus, a cross, play and stop), painted
// here so that no icon theme is needed.

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace brindmoor {

enum class Symbol { plus, xmark, play, stop };

namespace Symbols {

// Paints the symbol centred in `box`, its lines scaled to the box.
void paint(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);
// An icon of the symbol at `pixels`, with a dimmed form for disabled buttons.
QIcon icon(Symbol symbol, const QColor& color, int pixels);

}  // namespace Symbols
}  // namespace brindmoor
