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
            const bool whole = cut_ || !asWritten_;
            return rangeText_ ? AsWritten::rangeTextTip(text_, whole, screen)
                              : AsWritten::cutTextTip(text_, whole, {}, screen);
        });
        return true;
    }
    return QWidget::event(event);
}

void ClampedText::lay() {
    oneLine_ = AsWritten::oneLine(text_);
    asWritten_ = oneLine_ == text_;
    laid_.reset();
}

AsWritten::Laid ClampedText::laying(const QString& text) const {
    // A range text breaks after its commas and blanks, never inside a part: it is laid
    // out with characters put in to say so, and each line is drawn from the text itself.
    return rangeText_ ? AsWritten::rangeBreakable(text) : AsWritten::Laid{text, {}};
}

void ClampedText::relayout() {
    lines_.clear();
    cut_ = false;
    const double w = std::max(1, width());
    const QFontMetricsF metrics(font());
    // The lines drawn whole; then the last, which holds the rest. One line more than
    // may be drawn shows where the rest would go on.
    const qsizetype whole = maxLines_ == noLineLimit ? -1 : maxLines_ - 1;
    // Only the start of the text that those lines can show is laid out, whatever the
    // text's length: no more than one line as wide as all of them shows. A text that
    // goes on past it is cut.
    const bool limited = whole >= 0;
    AsWritten::Start start;
    if (limited) start = AsWritten::lineStart(oneLine_, font(), w * static_cast<double>(whole + 2));
    if (!limited && !laid_) laid_ = laying(oneLine_);
    const QString& source = limited ? start.text : oneLine_;
    const AsWritten::Laid laidStart = limited ? laying(source) : AsWritten::Laid{};
    const std::vector<AsWritten::Line> laidOut =
        AsWritten::lines(limited ? laidStart : *laid_, font(), w, limited ? whole + 2 : -1);
    for (size_t k = 0; k < laidOut.size(); ++k) {
        const AsWritten::Line& line = laidOut[k];
        if (static_cast<qsizetype>(k) == whole) {
            // The last line, cut with an ellipsis when the rest is too long for it. What
            // it may show lies within it and the line after.
            const qsizetype end = k + 1 < laidOut.size() ? laidOut[k + 1].end : source.size();
            const QString rest = source.sliced(line.start, end - line.start);
            const bool more = end < source.size() || start.cut;
            QString shown = AsWritten::elided(rest, font(), w);
            if (shown == rest && more)
                shown = AsWritten::elided(source.sliced(line.start), font(), w, start.cut);
            cut_ = shown != rest || more;
            lines_ << shown;
            break;
        }
        lines_ << source.sliced(line.start, line.end - line.start);
    }
    if (lines_.isEmpty()) lines_ << QString();
    // A text cut before it was laid out, whose start takes fewer lines (characters that
    // take no room), ends with "…" all the same.
    if (start.cut && !cut_) {
        lines_.back() = AsWritten::elided(lines_.back(), font(), w, true);
        cut_ = true;
    }
    // A screen reader reads a text that does not show as written whole, without waiting
    // for a tooltip.
    const QString description = fullTextTip_ && (cut_ || !asWritten_) ? text_ : QString();
    if (accessibleDescription() != description) setAccessibleDescription(description);
    const int h = static_cast<int>(std::ceil(metrics.lineSpacing() * lines_.size()));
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
