/*
 * Draws a small text button sized to its title, with measuring and painting both using the
 * widget's font so that the two agree.
 */
#include "app/views/chip_button.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"

namespace brindmoor {

ChipButton::ChipButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFont(Theme::font(12));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ChipButton::sizeHint() const {
    const QFontMetricsF fm(font());
    // Rounding up keeps a fractional width from clipping the title: 40.3 px becomes 41, plus 8 px
    // on each side makes 57.
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))) + 16,
            static_cast<int>(std::ceil(fm.height())) + 8};
}

void ChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the 1 px border on whole pixels, which keeps its straight edges
    // sharp.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, isDown() ? Theme::border : Theme::panelRaised);
    painter.setPen(QPen(hasFocus() ? Theme::white(0.4) : Theme::border, 1));
    painter.drawPath(shape);
    painter.setFont(font());
    painter.setPen(Theme::text);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace brindmoor
