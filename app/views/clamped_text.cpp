#include "app/views/clamped_text.hpp"

#include <cmath>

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

void ClampedText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void ClampedText::relayout() {
    lines_.clear();
    cut_ = false;
    const double w = std::max(1, width());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        if (maxLines_ != noLineLimit && lines_.size() == maxLines_ - 1) {
            // The last line holds the rest, cut with an ellipsis when it is too long.
            const QString rest = text_.mid(line.textStart());
            lines_ << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, w);
            cut_ = lines_.back() != rest;
            break;
        }
        lines_ << text_.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines_.isEmpty()) lines_ << QString();
    if (fullTextTip_) setToolTip(AsWritten::cutTextTip(text_, cut_));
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
