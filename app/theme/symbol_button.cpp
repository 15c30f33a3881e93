/*
 * Paints a symbol centred in a fixed square, in Theme::text while pressed and the given colour
 * otherwise, with a dotted outline for keyboard focus.
 */
#include "app/theme/symbol_button.hpp"

#include <cmath>

#include <QPainter>

#include "app/theme/theme.hpp"

namespace brindmoor {

SymbolButton::SymbolButton(Symbol symbol, double pixels, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), pixels_(pixels), color_(color) {
    // Tab reaches the button, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

QSize SymbolButton::sizeHint() const {
    // Rounds up, then leaves three pixels a side: 9.5 gives 10 + 6 = 16.
    const int side = static_cast<int>(std::ceil(pixels_)) + 6;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor c = isDown() ? Theme::text : color_;
    const QRectF box(QRectF(rect()).center() - QPointF(pixels_ / 2, pixels_ / 2), QSizeF(pixels_, pixels_));
    Symbols::paint(painter, symbol_, box, c);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::white(0.4), 1, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace brindmoor
