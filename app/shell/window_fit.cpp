#include "app/shell/window_fit.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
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
