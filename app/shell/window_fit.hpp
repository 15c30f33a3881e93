#pragma once
// A window's sizes on a small screen: the content's first size and its smallest size
// are the design's, each cut to the room the screen leaves for the content (its
// available area less the window's frame and whatever the window puts around the
// content, such as a menu bar), so that the whole window always fits the screen.
// The content itself is never squeezed below what its layout needs: it sits in a
// scroll area, which scrolls whatever of it the window has no room for. The sizes are
// fitted again whenever the window lands on another screen or its screen's available
// area changes, so that they always follow the screen the window is on.

#include <functional>
#include <optional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace brindmoor {

struct WindowFit {
    QSize content;  // the first size
    QSize minimum;  // the smallest size
};

WindowFit fitWindow(QSize design, QSize designMinimum, QSize room);

// `area`, or when none is given the available area of the screen `window` is on.
QRect availableArea(const QWidget* window, const std::optional<QRect>& area);

// The room for the content of `window`: its available area (above) less the window's
// frame (none before the window system has framed it) and `around`.
QSize contentRoom(const QWidget* window, const std::optional<QRect>& area, QSize around);

// Moves `window`, with its frame, as little as it takes to lie inside `area`; a window
// larger than the area lies at the area's top or left edge. A maximised or full-screen
// window, which the window system sizes and places, stays as it is.
void keepInside(QWidget* window, const QRect& area);

// Gives `window` the size `size` and keeps it inside `area` (above); a maximised or
// full-screen window stays as it is.
void placeInside(QWidget* window, QSize size, const QRect& area);

// `content` in a frameless scroll area on `parent`, for the window to place where the
// content stood. The content takes the whole area and grows with it, but never gets
// less than its layout's minimum: where the area is smaller, scroll bars show and the
// rest of the content scrolls. Where the content fits, no scroll bar shows.
QScrollArea* scrollingContent(QWidget* content, QWidget* parent);

// Calls `fit` each time `window` (a top-level widget) may have to be fitted to its
// screen anew: once the window system has framed it (it tells the frame's size late,
// with a move of the framed window), whenever it lands on another screen, and whenever
// the available area of the screen it is on changes (with the screen's resolution or
// scale, or a panel of the desktop). `fit` runs from the event loop, once for any
// number of such changes in a row, never inside the move that brought them about.
// It is called for as long as the window lives.
void fitOnEveryScreen(QWidget* window, std::function<void()> fit);

}  // namespace brindmoor
