#include "app/shell/window_fit.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace brindmoor {

WindowFit fitWindow(QSize design, QSize designMinimum, QSize room) {
    const QSize r = room.expandedTo(QSize(1, 1));
    return {design.boundedTo(r), designMinimum.boundedTo(r)};
}

QRect availableArea(const QWidget* window, const std::optional<QRect>& area) {
    if (area) return *area;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize contentRoom(const QWidget* window, const std::optional<QRect>& area, QSize around) {
    const QRect available = availableArea(window, area);
    const QWindow* handle = window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    return {available.width() - frame.left() - frame.right() - around.width(),
            available.height() - frame.top() - frame.bottom() - around.height()};
}

namespace {

// What a window's scroll area holds: the content. A scroll area gives content whose
// height follows its width the height the content asks for at the view's width; asked
// here, that is the least height the content needs there, not the height it would
// like, so that the content takes the view's height (the range grid gives way) and
// scrolls only where it needs more.
class ScrolledContent final : public QWidget {
public:
    explicit ScrolledContent(QWidget* content) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(content);
    }
    int heightForWidth(int width) const override { return layout()->totalMinimumHeightForWidth(width); }
};

}  // namespace

QScrollArea* scrollingContent(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(new ScrolledContent(content));
    return area;
}

namespace {

bool placedBySystem(const QWidget* window) { return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen); }

}  // namespace

void keepInside(QWidget* window, const QRect& area) {
    if (area.isEmpty() || placedBySystem(window)) return;
    const QRect frame = window->frameGeometry();
    QPoint at = frame.topLeft();
    // Back from the right and bottom edges first, so that a window larger than the area
    // ends at its left and top edges.
    if (frame.right() > area.right()) at.rx() -= frame.right() - area.right();
    if (frame.bottom() > area.bottom()) at.ry() -= frame.bottom() - area.bottom();
    at.setX(std::max(at.x(), area.left()));
    at.setY(std::max(at.y(), area.top()));
    if (at != frame.topLeft()) window->move(at);  // a window's position is its frame's
}

void placeInside(QWidget* window, QSize size, const QRect& area) {
    if (placedBySystem(window)) return;
    if (size != window->size()) window->resize(size);
    keepInside(window, area);
}

namespace {

// Watches a window for what may call for fitting it again (see fitOnEveryScreen): its
// events for the first framing, its platform window for a change of screen and that
// screen for a change of its available area. The platform window is made when the
// window is first shown and made anew when its flags change, so it is looked up again
// at each showing.
class ScreenWatch final : public QObject {
public:
    ScreenWatch(QWidget* window, std::function<void()> fit) : QObject(window), window_(window), fit_(std::move(fit)) {
        window->installEventFilter(this);
        watchWindow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        const auto type = event->type();
        if (type == QEvent::Show) watchWindow();
        if (!framed_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
            const QWindow* handle = window_->windowHandle();
            if (handle && !handle->frameMargins().isNull()) {
                framed_ = true;
                refit();
            }
        }
        return false;
    }

private:
    void watchWindow() {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == handle_) return;
        handle_ = handle;
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            refit();
        });
        watchScreen(handle->screen());
    }

    // Follows the available area of `screen` only: that of the screen the window has
    // left no longer matters.
    void watchScreen(QScreen* screen) {
        disconnect(areaChange_);
        areaChange_ = {};
        if (screen) areaChange_ = connect(screen, &QScreen::availableGeometryChanged, this, [this] { refit(); });
    }

    // A new screen is told in the middle of the move that brought the window there,
    // before the window has its new geometry: the window is fitted once that move is
    // done, and once for several changes in a row.
    void refit() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            fit_();
        });
    }

    QWidget* window_;
    std::function<void()> fit_;
    QPointer<QWindow> handle_;
    QMetaObject::Connection areaChange_;
    bool framed_ = false;
    bool pending_ = false;
};

}  // namespace

void fitOnEveryScreen(QWidget* window, std::function<void()> fit) { new ScreenWatch(window, std::move(fit)); }

}  // namespace brindmoor
