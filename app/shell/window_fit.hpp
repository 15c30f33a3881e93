#pragma once
// A window's sizes on a small screen: the content's first size and its smallest size
// are the design's, each cut to the room the screen leaves for the content (its
// available area less the window's frame and whatever the window puts around the
// content, such as a menu bar), so that the whole window always fits the screen.
// The content itself is never squeezed below what its layout needs: it sits in a
// scroll area, which scrolls whatever of it the window has no room for.

#include <optional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QEvent;
class QScrollArea;
class QWidget;

namespace brindmoor {

struct WindowFit {
    QSize content;  // the first size
    QSize minimum;  // the smallest size
};

WindowFit fitWindow(QSize design, QSize designMinimum, QSize room);

// The room for the content of `window`: `area`, or when none is given the available
// area of the window's screen, less the window's frame (none before the window system
// has framed it) and `around`.
QSize contentRoom(const QWidget* window, const std::optional<QRect>& area, QSize around);

// `content` in a frameless scroll area on `parent`, for the window to place where the
// content stood. The content takes the whole area and grows with it, but never gets
// less than its layout's minimum: where the area is smaller, scroll bars show and the
// rest of the content scrolls. Where the content fits, no scroll bar shows.
QScrollArea* scrollingContent(QWidget* content, QWidget* parent);

// True once: for the first event of `window` by which the window system has framed it
// (it tells the frame's size late, with a move of the framed window); `framed`
// remembers that it happened.
bool justFramed(const QWidget* window, const QEvent* event, bool& framed);

}  // namespace brindmoor
