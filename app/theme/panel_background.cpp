#include "app/theme/panel_background.hpp"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"

namespace brindmoor {

PanelBackground::PanelBackground(QWidget* parent) : QWidget(parent) {
    setContentsMargins(margin, margin, margin, margin);
}

void PanelBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px border lies fully inside the widget, so nothing of it is clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    painter.fillPath(path, Theme::panel);
    painter.setPen(QPen(Theme::border, 1));
    painter.drawPath(path);
}

}  // namespace brindmoor
