#include "app/views/clamped_text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace brindmoor {

ClampedText::ClampedText(const QFont& font, const QColor& color, int maxLines, QWidget* parent)
    : QWidget(parent), color_(color), maxLines_(maxLines) {
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    relayout();
}

void ClampedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    lay();
    relayout();
    update();
}

void ClampedText::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void ClampedText::setFullTextTip(bool on) {
    fullTextTip_ = on;
    relayout();
}

void ClampedText::setRangeText(bool on) {
    rangeText_ = on;
    lay();
    relayout();
}

void ClampedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

bool ClampedText::event(QEvent* event) {
    // The whole text is laid out for the screen only when its tooltip shows, for the
    // screen it shows on.
    if (event->type() == QEvent::ToolTip && fullTextTip_) {
        AsWritten::showTip(this, event, [this](const QScreen* screen) {
            return rangeText_ ? AsWritten::rangeTextTip(text_, cut_, screen)
                              : AsWritten::cutTextTip(text_, cut_, {}, screen);
        });
        return true;
    }
    return QWidget::event(event);
}

void ClampedText::lay() {
    // A range text breaks after its commas and blanks, never inside a part: it is laid
    // out with characters put in to say so, and each line is drawn from the text itself.
    laid_ = rangeText_ ? AsWritten::rangeBreakable(text_) : AsWritten::Laid{text_, {}};
}

void ClampedText::relayout() {
    lines_.clear();
    cut_ = false;
    const double w = std::max(1, width());
    // The lines drawn whole; then the last, which holds the rest. One line more than
    // may be drawn shows where the rest would go on.
    const qsizetype whole = maxLines_ == noLineLimit ? -1 : maxLines_ - 1;
    const std::vector<AsWritten::Line> laidOut = AsWritten::lines(laid_, font(), w, whole < 0 ? -1 : whole + 2);
    for (size_t k = 0; k < laidOut.size(); ++k) {
        const AsWritten::Line& line = laidOut[k];
        if (static_cast<qsizetype>(k) == whole) {
            // The last line, cut with an ellipsis when the rest is too long for it. What
            // it may show lies within it and the line after.
            const qsizetype end = k + 1 < laidOut.size() ? laidOut[k + 1].end : text_.size();
            const QFontMetricsF metrics(font());
            const QString rest = text_.sliced(line.start, end - line.start);
            QString shown = metrics.elidedText(rest, Qt::ElideRight, w);
            if (shown == rest && end < text_.size())
                shown = metrics.elidedText(text_.sliced(line.start), Qt::ElideRight, w);
            cut_ = shown != rest || end < text_.size();
            lines_ << shown;
            break;
        }
        lines_ << text_.sliced(line.start, line.end - line.start);
    }
    if (lines_.isEmpty()) lines_ << QString();
    // A screen reader reads a cut text whole, without waiting for a tooltip.
    const QString description = fullTextTip_ && cut_ ? text_ : QString();
    if (accessibleDescription() != description) setAccessibleDescription(description);
    const int h = static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing() * lines_.size()));
    if (height() != h || minimumHeight() != h) setFixedHeight(h);
}

QSize ClampedText::sizeHint() const { return {200, height()}; }
QSize ClampedText::minimumSizeHint() const { return {0, height()}; }

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    const QFontMetricsF fm(font());
    // Each line is drawn inside its own band, which reaches into the line above only as
    // deep as that line's letters reach below it (an accent on a capital may): marks
    // stacked on a letter stand on no other line's letters.
    for (int i = 0; i < lines_.size(); ++i) {
        const double top = i * fm.lineSpacing();
        painter.setClipRect(QRectF(0, top - fm.descent(), width(), fm.lineSpacing() + fm.descent()));
        painter.drawText(QPointF(0, top + fm.ascent()), lines_[i].trimmed());
    }
}

}  // namespace brindmoor
