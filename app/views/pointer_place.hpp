#pragma once
// Where the pointer is over a widget, asked of the window system rather than kept from
// the last mouse event. A widget hears of no leave while a modal box blocks its window,
// nor when the box closes with the pointer elsewhere, so a hover kept from events alone
// can outlive the pointer's stay; the views that light up or describe what lies under
// the pointer take it up again here.

#include <functional>
#include <optional>

#include <QPoint>

class QEvent;
class QWidget;

namespace brindmoor {

// The pointer's place in `widget` while the pointer is over it and can reach it: in
// sight (no other window or widget lies over that point) and no modal box blocks the
// widget's window; none otherwise.
std::optional<QPoint> pointerPlace(const QWidget& widget);

// For a widget's event handler: when a modal box blocks the widget's window, `hover`
// is told none; once the box has gone, it is told the pointer's place in `widget`, or
// none. Other events are left alone.
void followPointerAcrossModal(QWidget& widget, const QEvent& event,
                              const std::function<void(std::optional<QPoint>)>& hover);

}  // namespace brindmoor
