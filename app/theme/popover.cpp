/*
 * Sizes a popup to its single content widget, places it beside an anchor and offers outside
 * presses to the owner's callback. The content should be set before showBeside, which computes the
 * position from the size hint. Closing by any route hides the widget, so hideEvent is the one
 * place that emits dismissed().
 */
#include "app/theme/popover.hpp"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "app/theme/theme.hpp"

namespace brindmoor {

Popover::Popover(QWidget* owner) : QFrame(owner, Qt::Popup) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Popover::setContent(QWidget* content) {
    // Deletion waits for the event loop, so the old content may itself trigger its replacement.
    if (content_) content_->deleteLater();
    content_ = content;
    content->setParent(this);
    layout()->addWidget(content);
}

void Popover::showBeside(QWidget* anchorWidget, const QRect& anchor, Edge edge) {
    adjustSize();
    const QSize size = sizeHint();
    const QPoint topLeft = anchorWidget->mapToGlobal(anchor.topLeft());
    const QPoint bottomRight = anchorWidget->mapToGlobal(anchor.bottomRight());
    constexpr int gap = 6;
    QPoint at;
    if (edge == Edge::below) {
        at = QPoint((topLeft.x() + bottomRight.x()) / 2 - size.width() / 2, bottomRight.y() + gap);
    } else {
        at = QPoint(bottomRight.x() + gap, (topLeft.y() + bottomRight.y()) / 2 - size.height() / 2);
    }
    if (QScreen* screen = anchorWidget->screen()) {
        const QRect area = screen->availableGeometry();
        // Flips above the anchor when there is no room below: for an anchor from y 900 to 920,
        // height 200 and area bottom 1079, 926 + 200 passes it, so y becomes 900 - 6 - 200 = 694.
        if (edge == Edge::below && at.y() + size.height() > area.bottom())
            at.setY(topLeft.y() - gap - size.height());
        if (edge == Edge::trailing && at.x() + size.width() > area.right())
            at.setX(topLeft.x() - gap - size.width());
        // The inner max keeps clamp's bounds in order when the popover is larger than the screen.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    move(at);
    show();
}

void Popover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit dismissed();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint()) && pressOutside_ && pressOutside_(event)) {
        event->accept();
        return;
    }
    // An outside press nobody took reaches QWidget's handler, which closes a popup.
    QFrame::mousePressEvent(event);
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::panel);
    painter.setPen(QPen(Theme::white(0.16), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace brindmoor
