/*
 * Draws one fixed-size slot as either a card face or a dashed placeholder with a plus. The
 * constructor and set() store the card and the flag, and paintEvent() reads both at the next
 * repaint. The flag is not passed to QWidget::setEnabled, so a slot with a faint plus still emits
 * clicks.
 */
#include "app/views/card_slot.hpp"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/card_face.hpp"
#include "app/theme/symbols.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

CardSlot::CardSlot(std::optional<int> card, bool enabled, bool gapAfter, QWidget* parent)
    : QAbstractButton(parent), card_(card), enabled_(enabled), gapAfter_(gapAfter) {
    // sizeHint() reads gapAfter_, so this relies on the initializer list having run. set() cannot
    // change the gap, so the size stays right.
    setFixedSize(sizeHint());
    setToolTip(helpText(enabled));
    setFocusPolicy(Qt::TabFocus);
}

QString CardSlot::helpText(bool enabled) {
    return enabled ? QStringLiteral("Choose a card") : QStringLiteral("Fill the slots from the left");
}

void CardSlot::set(std::optional<int> card, bool enabled) {
    if (card == card_ && enabled == enabled_) return;
    card_ = card;
    enabled_ = enabled;
    setToolTip(helpText(enabled));
    update();
}

QSize CardSlot::sizeHint() const {
    return {static_cast<int>(CardFace::baseWidth) + (gapAfter_ ? gap : 0), static_cast<int>(CardFace::baseHeight)};
}

void CardSlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face leaves out the trailing gap, though the gap still belongs to the button and takes
    // clicks.
    const QRectF face(0, 0, CardFace::baseWidth, CardFace::baseHeight);
    if (card_) {
        CardFace::paint(painter, face.topLeft(), *card_, 1);
    } else {
        // The dashed border lies inside the edge.
        constexpr double line = 1.5;
        QPainterPath shape;
        shape.addRoundedRect(face.adjusted(line / 2, line / 2, -line / 2, -line / 2), CardFace::baseRadius,
                             CardFace::baseRadius);
        painter.fillPath(shape, Theme::faded(Theme::background, 0.5));
        QPen pen(Theme::border, line);
        // Qt counts dash lengths in pen widths; dividing by 1.5 gives 4 px dashes and 3 px spaces.
        pen.setDashPattern({4 / line, 3 / line});
        painter.setPen(pen);
        painter.drawPath(shape);
        const QRectF mark(face.center().x() - 7, face.center().y() - 7, 14, 14);
        Symbols::paint(painter, Symbol::plus, mark, Theme::faded(Theme::textDim, enabled_ ? 1.0 : 0.3));
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::white(0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(0.75, 0.75, -0.75, -0.75), CardFace::baseRadius, CardFace::baseRadius);
    }
}

}  // namespace brindmoor
