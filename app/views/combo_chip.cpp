/*
 * Draws one combination as a clickable chip and reports clicks through a callback. A click does
 * not change the chip itself: after construction its weight, colour and blocked state change only
 * through set(), so whoever handles the toggle has to send the new figures back. The tooltip and
 * the label both take their percentage from percentOf(), while the fill depends on the raw weight
 * being above zero.
 */
#include "app/views/combo_chip.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "app/views/suits_popover.hpp"
#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

namespace {

// Wraps the single weight in a one-element list, so that the chip's figure follows the rounding of
// SuitsPopover::percents.
int percentOf(double weight) {
    const double w[] = {weight};
    return SuitsPopover::percents(w)[0];
}

}  // namespace

ComboChip::ComboChip(int combo, double weight, bool showWeight, bool blocked, QColor color,
                     std::function<void()> toggle, QWidget* parent)
    : QAbstractButton(parent), combo_(combo), weight_(weight), showWeight_(showWeight), blocked_(blocked),
      color_(std::move(color)), toggle_(std::move(toggle)) {
    setFixedSize(chipWidth, chipHeight);
    // A disabled button emits no clicked signal from mouse or keyboard, so a blocked chip never
    // runs the callback.
    setEnabled(!blocked);
    setToolTip(helpText(combo, percentOf(weight), blocked));
    setAccessibleName(QString::fromStdString(Combos::name(combo)));
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty std::function would throw when called, so a chip made without a callback
        // ignores the click.
        if (toggle_) toggle_();
    });
}

// The combination and the callback stay as constructed, so the accessible name needs no update
// here. The tooltip does, since it holds the percentage and the blocked state.
void ComboChip::set(double weight, bool showWeight, bool blocked, const QColor& color) {
    weight_ = weight;
    showWeight_ = showWeight;
    blocked_ = blocked;
    color_ = color;
    setEnabled(!blocked);
    setToolTip(helpText(combo_, percentOf(weight), blocked));
    update();
}

bool ComboChip::showsPercent() const { return showWeight_ && percentOf(weight_) > 0; }

QString ComboChip::helpText(int combo, int percent, bool blocked) {
    if (blocked) return QStringLiteral("A card of this combo is on the board or in another player's hand");
    const QString name = QString::fromStdString(Combos::name(combo));
    if (percent <= 0) return name + " is off. Click to turn it on.";
    return name + " is on at weight " + QString::fromStdString(Fmt::group(percent)) + "%. Click to turn it off.";
}

void ComboChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(blocked_ ? 0.35 : 1.0);

    const bool on = weight_ > 0;
    QPainterPath shape;
    const double line = on ? 1.5 : 1.0;
    // The inset is half the pen width, 0.75 px when on and 0.5 px when off, so the border is not
    // cut at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 6, 6);
    painter.fillPath(shape, on ? Theme::faded(color_, 0.28) : Theme::background);
    painter.setPen(QPen(on ? color_ : Theme::border, line));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::white(0.7), 1));
        painter.drawPath(shape);
    }

    // The label: both cards (rank in bold, suit symbol in its colour), then the
    // percentage when the chips of this cell differ in weight.
    const auto pair = Combos::cards[static_cast<size_t>(combo_)];
    const QFont rankFont = Theme::font(13, QFont::Bold, Theme::Design::rounded);
    const QFont suitFont = Theme::font(13);
    const QFont pctFont = Theme::font(9);
    struct Piece {
        QString text;
        QFont font;
        QColor color;
        double spaceBefore;
    };
    // The pieces are collected first because the total width must be known before the label can be
    // centred or scaled.
    std::vector<Piece> pieces;
    for (int card : {static_cast<int>(pair.high), static_cast<int>(pair.low)}) {
        // Only the second card gets 1 px before it; the first finds the list still empty and
        // starts flush.
        pieces.push_back({QString(QChar(Cards::rankChars[static_cast<size_t>(Cards::rankOf(card))])), rankFont,
                          Theme::text, pieces.empty() ? 0.0 : 1.0});
        pieces.push_back({Theme::suitSymbols[static_cast<size_t>(Cards::suitOf(card))], suitFont,
                          Theme::suit(Cards::suitOf(card)), 0.0});
    }
    if (showsPercent())
        pieces.push_back({QString::fromStdString(Fmt::group(percentOf(weight_))) + "%", pctFont, Theme::text, 2.0});

    double total = 0;
    for (const auto& p : pieces) total += p.spaceBefore + QFontMetricsF(p.font).horizontalAdvance(p.text);
    // A label wider than the chip is drawn smaller, centred.
    const double room = chipWidth - 6;
    // The room is 68 - 6 = 62 px. A 77.5 px label is scaled by 0.8 to fit, and a shorter one keeps
    // its size.
    const double scale = total > room ? room / total : 1.0;
    // With the origin moved to the chip's centre before scaling, the label shrinks around that
    // centre. All coordinates below are relative to it, in unscaled units.
    painter.translate(chipWidth / 2.0, chipHeight / 2.0);
    painter.scale(scale, scale);
    double x = -total / 2;
    // The y axis points down, so a baseline half a capital's height below the centre puts the
    // ranks in the vertical middle.
    const double baseline = QFontMetricsF(rankFont).capHeight() / 2;
    const double left = x;
    for (const auto& p : pieces) {
        x += p.spaceBefore;
        painter.setFont(p.font);
        painter.setPen(p.color);
        painter.drawText(QPointF(x, baseline), p.text);
        x += QFontMetricsF(p.font).horizontalAdvance(p.text);
    }
    // After the loop x is the label's right end, so the strike spans the whole label and scales
    // with it.
    if (blocked_) {
        painter.setPen(QPen(Theme::textDim, 1));
        const double y = baseline - QFontMetricsF(rankFont).xHeight() / 2;
        painter.drawLine(QPointF(left, y), QPointF(x, y));
    }
}

}  // namespace brindmoor
