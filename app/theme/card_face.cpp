/*
 * Draws a playing card face, either into a fixed-size widget or, through the static paint, into a
 * painter that the caller owns. The scale is given once, in the constructor, which fixes the
 * widget's size from it; setCard changes the card alone, so it asks for a repaint and no new
 * layout. A paint event hands the stored card and scale to paint, which works out colour and
 * glyphs from the card id each time.
 */
#include "app/theme/card_face.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "core/cards.hpp"

namespace brindmoor {

CardFace::CardFace(int card, double size, QWidget* parent) : QWidget(parent), card_(card), size_(size) {
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(Cards::text(card)));
}

void CardFace::setCard(int card) {
    if (card == card_) return;
    card_ = card;
    setAccessibleName(QString::fromStdString(Cards::text(card)));
    update();
}

QString CardFace::rankText(int card) {
    return QString(QChar(Cards::rankChars[static_cast<size_t>(Cards::rankOf(card))]));
}

QString CardFace::suitText(int card) { return Theme::suitSymbols[static_cast<size_t>(Cards::suitOf(card))]; }

QSize CardFace::sizeHint() const {
    const QSizeF s = faceSize(size_);
    // Rounds up so that a partial last pixel still fits: scale 0.72 gives 28.8 by 38.88, so 29 by
    // 39. Taking off 1e-9 keeps a floating-point error just above a whole number from adding a
    // pixel.
    return {static_cast<int>(std::ceil(s.width() - 1e-9)), static_cast<int>(std::ceil(s.height() - 1e-9))};
}

void CardFace::paint(QPainter& painter, QPointF topLeft, int card, double size) {
    const QColor color = Theme::suit(Cards::suitOf(card));
    const QRectF face(topLeft, faceSize(size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath shape;
    // A pen is centred on its path, so half a pixel of inset keeps the 1 px border inside the
    // face.
    const QRectF edge = face.adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(edge, radius(size), radius(size));
    painter.fillPath(shape, Theme::panelRaised);
    painter.setPen(QPen(Theme::faded(color, 0.45), 1));
    painter.drawPath(shape);

    // The glyphs are laid out at scale 1 and drawn through a scaled painter, so that
    // every fractional scale keeps the proportions exactly.
    painter.translate(topLeft);
    painter.scale(size, size);
    const QFont rankFont = Theme::font(20, QFont::Bold, Theme::Design::rounded);
    const QFont suitFont = Theme::font(15);
    const double rankHeight = QFontMetricsF(rankFont).height();
    const double suitHeight = QFontMetricsF(suitFont).height();
    // The line boxes overlap by 2 units, here and in the suit's position below, which keeps the
    // pair centred. With heights 28 and 20 the stack is 46, top is 4, and the suit runs from 30 to
    // 50.
    const double stack = rankHeight + suitHeight - 2;
    const double top = (baseHeight - stack) / 2;
    painter.setPen(color);
    painter.setFont(rankFont);
    painter.drawText(QRectF(0, top, baseWidth, rankHeight), Qt::AlignCenter, rankText(card));
    painter.setFont(suitFont);
    painter.drawText(QRectF(0, top + rankHeight - 2, baseWidth, suitHeight), Qt::AlignCenter, suitText(card));
    painter.restore();
}

void CardFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPointF(0, 0), card_, size_);
}

}  // namespace brindmoor
