/*
 * Paints a tab's title by hand and sizes the button to fit it. The owner hands in the selection
 * and accent through set, which asks for a repaint, and paintEvent draws from those two values.
 * sizeHint and paintEvent must agree on the upper-case text and the space below it.
 */
#include "app/views/tab_button.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/theme.hpp"

namespace brindmoor {

TabButton::TabButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFont(Theme::captionFont());
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabButton::set(bool selected, const QColor& accent) {
    // SidePanel calls this for each tab at every refresh, so unchanged tabs skip the repaint.
    if (selected == selected_ && accent == accent_) return;
    selected_ = selected;
    accent_ = accent;
    update();
}

QSize TabButton::sizeHint() const {
    const QFontMetricsF fm(font());
    // The title, 4 px of space and the 2 px underline.
    return {static_cast<int>(std::ceil(fm.horizontalAdvance(text().toUpper()))),
            static_cast<int>(std::ceil(fm.height())) + 6};
}

void TabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetricsF fm(font());
    painter.setFont(font());
    painter.setPen(selected_ ? Theme::text : Theme::textDim);
    painter.drawText(QRectF(0, 0, width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text().toUpper());
    if (selected_) painter.fillRect(QRectF(0, height() - 2, width(), 2), accent_);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::white(0.4), 1, Qt::DotLine));
        // The half-pixel inset keeps the 1 px line inside the widget, where the right and bottom
        // edges would otherwise be clipped.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace brindmoor
