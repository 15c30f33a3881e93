#include "app/views/fitted_label.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "app/theme/as_written.hpp"

namespace brindmoor {

namespace {

// `font` at `scale` of its size, in whole pixels rounded down so that the shrunk text
// fits, and never below `minimumScale` of it.
QFont scaled(QFont font, double scale, double minimumScale) {
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const int pixels = std::max(1, static_cast<int>(std::floor(size * scale)));
    font.setPixelSize(std::max(pixels, static_cast<int>(std::ceil(size * minimumScale))));
    return font;
}

// The width of the widest screen; a label is never wider than the screen it shows on.
int widestScreen() {
    int widest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) widest = std::max(widest, screen->geometry().width());
    // Without a screen, as wide as a large one.
    return widest > 0 ? widest : 7680;
}

}  // namespace

FittedLabel::FittedLabel(const QFont& font, const QColor& color, double minimumScale, QWidget* parent)
    : QWidget(parent), color_(color), minimumScale_(minimumScale) {
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    forget();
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

void FittedLabel::forget() {
    shown_.reset();
    hint_.reset();
    describedCut_.reset();
}

QFont FittedLabel::smallestFont() const { return scaled(font(), minimumScale_, minimumScale_); }

const FittedLabel::Shown& FittedLabel::shown() const {
    if (shown_ && shown_->width == width()) return *shown_;
    Shown out;
    out.width = width();
    const double room = width();
    // The most the label can show is at its smallest font; a text that goes on past
    // that is shown at the smallest font, and cut.
    const QFont smallest = smallestFont();
    const AsWritten::Start start = AsWritten::lineStart(text_, smallest, room);
    const QString line = AsWritten::oneLine(start.text);
    out.font = font();
    if (start.cut) {
        out.font = smallest;
    } else {
        const double full = QFontMetricsF(out.font).horizontalAdvance(AsWritten::drawable(line));
        if (full > room && full > 0) out.font = scaled(out.font, std::max(minimumScale_, room / full), minimumScale_);
    }
    out.text = AsWritten::elided(line, out.font, room, start.cut);
    out.cut = out.text != text_;
    shown_ = std::move(out);
    return *shown_;
}

QFont FittedLabel::shownFont() const { return shown().font; }

QString FittedLabel::shownText() const { return shown().text; }

bool FittedLabel::isCut() const { return shown().cut; }

void FittedLabel::setFullTextTip(bool on, const QString& help) {
    fullTextTip_ = on;
    help_ = help;
    describedCut_.reset();
    updateDescription();
}

void FittedLabel::setWholeTextTip() {
    wholeTextTip_ = true;
    describedCut_.reset();
    updateDescription();
}

void FittedLabel::updateDescription() {
    if (!fullTextTip_ && !wholeTextTip_) return;
    // Made again only when it changes: the text may be long, and is read as written.
    const bool cut = isCut();
    if (describedCut_ == cut) return;
    describedCut_ = cut;
    const QString description = wholeTextTip_ ? text_ : AsWritten::cutTextWhole(text_, cut, help_);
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

void FittedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        forget();
        updateGeometry();
        updateDescription();
    }
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateDescription();
}

QSize FittedLabel::sizeHint() const {
    const int widest = widestScreen();
    if (!hint_ || hint_->first != widest) {
        const QFontMetricsF metrics(font());
        const AsWritten::Start start = AsWritten::lineStart(text_, font(), widest);
        const double width =
            start.cut ? static_cast<double>(widest)
                      : metrics.horizontalAdvance(AsWritten::drawable(AsWritten::oneLine(start.text)));
        hint_.emplace(widest, QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(metrics.height()))));
    }
    return hint_->second;
}

QSize FittedLabel::minimumSizeHint() const { return {0, static_cast<int>(std::ceil(QFontMetricsF(font()).height()))}; }

void FittedLabel::paintEvent(QPaintEvent*) {
    const Shown& s = shown();
    QPainter painter(this);
    painter.setFont(s.font);
    painter.setPen(color_);
    // Drawn from its baseline, not into a rectangle: a text drawn into one ends at its
    // first U+009C, as the longest of several variants.
    const QFontMetricsF metrics(s.font);
    const double room = width() - metrics.horizontalAdvance(AsWritten::drawable(s.text));
    double x = 0;
    if (alignment_ & Qt::AlignRight) x = room;
    else if (alignment_ & Qt::AlignHCenter) x = room / 2;
    double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (alignment_ & Qt::AlignTop) baseline = metrics.ascent();
    else if (alignment_ & Qt::AlignBottom) baseline = height() - metrics.descent();
    painter.drawText(QPointF(x, baseline), s.text);
}

}  // namespace brindmoor
