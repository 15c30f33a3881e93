/*
 * Draws a filled circle across the whole widget; setColor() stores the colour that the next paint
 * uses and skips the repaint when the colour is unchanged.
 */
#include "app/views/dot.hpp"

#include <QPainter>

namespace brindmoor {

Dot::Dot(int diameter, const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(diameter, diameter);
}

void Dot::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
}

}  // namespace brindmoor
