#include "app/views/clamped_text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "app/theme/as_written.hpp"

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
    relayout();
}

void ClampedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ClampedText::relayout() {
    lines_.clear();
    cut_ = false;
    const double w = std::max(1, width());
    // A range text breaks after its commas, never inside a part: it is laid out with
    // characters put in to say so, and each line is drawn from the text itself.
    const AsWritten::Laid laid = rangeText_ ? AsWritten::rangeBreakable(text_) : AsWritten::Laid{text_, {}};
    std::vector<qsizetype> laidAt(laid.inserted.size());
    for (size_t k = 0; k < laid.inserted.size(); ++k) laidAt[k] = laid.inserted[k] + static_cast<qsizetype>(k);
    const auto inText = [&](qsizetype at) {
        return at - static_cast<qsizetype>(std::lower_bound(laidAt.begin(), laidAt.end(), at) - laidAt.begin());
    };
    QTextLayout layout(laid.text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        const qsizetype start = inText(line.textStart());
        if (maxLines_ != noLineLimit && lines_.size() == maxLines_ - 1) {
            // The last line holds the rest, cut with an ellipsis when it is too long.
            const QString rest = text_.mid(start);
            lines_ << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, w);
            cut_ = lines_.back() != rest;
            break;
        }
        lines_ << text_.mid(start, inText(line.textStart() + line.textLength()) - start);
    }
    layout.endLayout();
    if (lines_.isEmpty()) lines_ << QString();
    if (fullTextTip_) setToolTip(rangeText_ ? AsWritten::rangeTextTip(text_, cut_) : AsWritten::cutTextTip(text_, cut_));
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
    for (int i = 0; i < lines_.size(); ++i)
        painter.drawText(QPointF(0, i * fm.lineSpacing() + fm.ascent()), lines_[i].trimmed());
}

}  // namespace brindmoor
