#include "app/views/fitted_label.hpp"

#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/as_written.hpp"

namespace brindmoor {

FittedLabel::FittedLabel(const QFont& font, const QColor& color, double minimumScale, QWidget* parent)
    : QWidget(parent), color_(color), minimumScale_(minimumScale) {
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
    updateDescription();
}

void FittedLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void FittedLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

QFont FittedLabel::shownFont() const {
    QFont f = font();
    const double full = QFontMetricsF(f).horizontalAdvance(text_);
    if (full <= width() || full <= 0) return f;
    const double scale = std::max(minimumScale_, width() / full);
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
    // Whole pixels, rounded down so that the shrunk text fits.
    const int pixels = std::max(1, static_cast<int>(std::floor(size * scale)));
    f.setPixelSize(std::max(pixels, static_cast<int>(std::ceil(size * minimumScale_))));
    return f;
}

QString FittedLabel::shownText() const {
    return QFontMetricsF(shownFont()).elidedText(text_, Qt::ElideRight, width());
}

bool FittedLabel::isCut() const { return shownText() != text_; }

void FittedLabel::setFullTextTip(bool on, const QString& help) {
    fullTextTip_ = on;
    help_ = help;
    updateDescription();
}

void FittedLabel::setWholeTextTip() {
    wholeTextTip_ = true;
    updateDescription();
}

void FittedLabel::updateDescription() {
    if (!fullTextTip_ && !wholeTextTip_) return;
    const QString description = wholeTextTip_ ? text_ : AsWritten::cutTextWhole(text_, isCut(), help_);
    if (accessibleDescription() != description) setAccessibleDescription(description);
}

bool FittedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && (fullTextTip_ || wholeTextTip_)) {
        AsWritten::showTip(this, event, [this](const QScreen* screen) {
            return wholeTextTip_ ? AsWritten::toolTip(text_, screen) : AsWritten::cutTextTip(text_, isCut(), help_, screen);
        });
        return true;
    }
    return QWidget::event(event);
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateDescription();
}

QSize FittedLabel::sizeHint() const {
    const QFontMetricsF fm(font());
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(text_))), static_cast<int>(std::ceil(fm.height()))};
}

QSize FittedLabel::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(QFontMetricsF(font()).height()))}; }

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(shownFont());
    painter.setPen(color_);
    painter.drawText(rect(), static_cast<int>(alignment_), shownText());
}

}  // namespace brindmoor
