#include "app/views/pointer_place.hpp"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace brindmoor {

std::optional<QPoint> pointerPlace(const QWidget& widget) {
    if (!widget.isVisible()) return std::nullopt;
    // A modal box over the widget's window keeps the pointer from it.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(&widget))
        return std::nullopt;
    const QPoint global = QCursor::pos();
    const QPoint local = widget.mapFromGlobal(global);
    if (!widget.rect().contains(local)) return std::nullopt;
    const QWidget* at = QApplication::widgetAt(global);
    if (!at || (at != &widget && !widget.isAncestorOf(at))) return std::nullopt;
    return local;
}

void followPointerAcrossModal(QWidget& widget, const QEvent& event,
                              const std::function<void(std::optional<QPoint>)>& hover) {
    if (event.type() == QEvent::WindowBlocked) {
        hover(std::nullopt);
    } else if (event.type() == QEvent::WindowUnblocked) {
        // Once the event loop is back, the box is out of sight.
        QMetaObject::invokeMethod(
            &widget, [&widget, hover] { hover(pointerPlace(widget)); }, Qt::QueuedConnection);
    }
}

}  // namespace brindmoor
