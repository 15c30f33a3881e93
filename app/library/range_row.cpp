#include "app/library/range_row.hpp"

#include <numeric>

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/library/range_thumb.hpp"
#include "app/theme/theme.hpp"
#include "app/views/range_size_text.hpp"

namespace brindmoor {

namespace {

constexpr int margin = 4;
constexpr int rowHeight = 38;

}  // namespace

RangeRow::RangeRow(const SavedRange& saved, const QColor& color, bool showPack, const std::string& playerName,
                   SavedRangeMenu::Actions actions, QWidget* parent)
    : QAbstractButton(parent), saved_(saved), actions_(std::move(actions)) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { actions_(SavedRangeMenu::Act::load, saved_); });
    set(saved, color, showPack, playerName);
}

void RangeRow::set(const SavedRange& saved, const QColor& color, bool showPack, const std::string& playerName) {
    saved_ = saved;
    color_ = color;
    showPack_ = showPack;
    playerName_ = playerName;
    setText(QString::fromStdString(saved.name()));
    setToolTip(QString::fromStdString("Click to load into " + playerName));
    update();
}

std::string RangeRow::subtitle(const SavedRange& saved, bool showPack) {
    std::string out;
    const auto add = [&out](const std::string& part) {
        if (!out.empty()) out += " \u00B7 ";
        out += part;
    };
    if (showPack) add(saved.pack());
    for (const auto& tag : saved.tags()) add(tag);
    add(saved.origin() == RangeOrigin::mine ? "yours" : "starter");
    return out;
}

std::string RangeRow::shareText(const HandRange& range) {
    const double sum = std::accumulate(range.weights.begin(), range.weights.end(), 0.0);
    return rangeShareText(sum);
}

QSize RangeRow::sizeHint() const { return {300, rowHeight}; }

void RangeRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering_ || isDown()) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(background, Theme::panelRaised);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Theme::white(0.35), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const QRectF thumb(margin, (height() - thumbSize) / 2.0, thumbSize, thumbSize);
    RangeThumb::paint(painter, thumb, saved_.cells(), color_, saved_.origin() == RangeOrigin::mine);

    const QFont shareFont = Theme::font(11);
    const QString share = QString::fromStdString(shareText(saved_.range()));
    const QFontMetricsF shareMetrics(shareFont);
    const double shareWidth = shareMetrics.horizontalAdvance(share);
    painter.setFont(shareFont);
    painter.setPen(Theme::textDim);
    painter.drawText(QRectF(width() - margin - shareWidth, 0, shareWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                     share);

    // The name and the subtitle, each on one line, stop 4 px before the share.
    const double left = thumb.right() + 8;
    const double textWidth = std::max(0.0, width() - margin - shareWidth - 4 - left);
    const QFont nameFont = Theme::font(12), subFont = Theme::font(11);
    const QFontMetricsF nameMetrics(nameFont), subMetrics(subFont);
    const double block = nameMetrics.height() + 1 + subMetrics.height();
    const double top = (height() - block) / 2;
    painter.setFont(nameFont);
    painter.setPen(Theme::text);
    painter.drawText(QPointF(left, top + nameMetrics.ascent()), nameMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(subFont);
    painter.setPen(Theme::textDim);
    painter.drawText(QPointF(left, top + nameMetrics.height() + 1 + subMetrics.ascent()),
                     subMetrics.elidedText(QString::fromStdString(subtitle(saved_, showPack_)), Qt::ElideRight,
                                           textWidth));
}

void RangeRow::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RangeRow::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RangeRow::contextMenuEvent(QContextMenuEvent* event) {
    SavedRangeMenu::exec(saved_, playerName_, actions_, event->globalPos(), this);
}

}  // namespace brindmoor
