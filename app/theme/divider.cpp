/*
 * Fills its whole rectangle with one translucent colour; the height stays one pixel while layouts
 * stretch the width.
 */
#include "app/theme/divider.hpp"

#include <QPainter>

#include "app/theme/theme.hpp"

namespace brindmoor {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::white(0.12));
}

}  // namespace brindmoor
