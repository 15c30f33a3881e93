#include "app/shell/window_fit.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace brindmoor {

WindowFit fitWindow(QSize design, QSize designMinimum, QSize room) {
    const QSize r = room.expandedTo(QSize(1, 1));
    return {design.boundedTo(r), designMinimum.boundedTo(r)};
}

QSize contentRoom(const QWidget* window, const std::optional<QRect>& area, QSize around) {
    QRect available;
    if (area) {
        available = *area;
    } else if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        available = screen->availableGeometry();
    }
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    return {available.width() - frame.left() - frame.right() - around.width(),
            available.height() - frame.top() - frame.bottom() - around.height()};
}

bool justFramed(const QWidget* window, const QEvent* event, bool& framed) {
    if (framed) return false;
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
    const QWindow* handle = window->windowHandle();
    if (!handle || handle->frameMargins().isNull()) return false;
    framed = true;
    return true;
}

}  // namespace brindmoor
