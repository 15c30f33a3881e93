#include "app/theme/sheet.hpp"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <optional>

#include "app/shell/window_fit.hpp"

namespace brindmoor::Sheet {

namespace {

constexpr const char* centringName = "sheetCentring";
constexpr const char* contentHeightName = "sheetContentHeight";
constexpr const char* scrollName = "sheetScroll";

// Keeps the sheet centred over its window: when it is shown, and when the window
// moves or is resized while it is shown.
class Centring final : public QObject {
public:
    Centring(QDialog* sheet, QWidget* window) : QObject(sheet), sheet_(sheet), window_(window) {
        setObjectName(centringName);
        window->installEventFilter(this);
        sheet->installEventFilter(this);
    }

    void centre() {
        if (!window_) return;
        const QRect over = window_->frameGeometry();
        const QSize size = sheet_->frameGeometry().size();
        sheet_->move(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        const bool windowMoved = watched == window_ && (type == QEvent::Move || type == QEvent::Resize);
        const bool sheetShown = watched == sheet_ && type == QEvent::Show;
        if ((windowMoved && sheet_->isVisible()) || sheetShown) centre();
        return false;
    }

private:
    QDialog* sheet_;
    QPointer<QWidget> window_;
};

// The height a sheet may take: its screen's free area less its frame (before the
// window system has framed it, the frame of its window). Where `belowItsTop`, an open
// sheet, which keeps its place as it grows, takes no more than the free area below
// its top: what does not fit there scrolls, rather than passing the screen's edge.
int room(const QDialog* sheet, bool belowItsTop) {
    const QScreen* screen = sheet->screen() ? sheet->screen() : QGuiApplication::primaryScreen();
    if (!screen) return QWIDGETSIZE_MAX;
    QMargins frame;
    if (const QWindow* handle = sheet->windowHandle()) frame = handle->frameMargins();
    if (frame.isNull() && sheet->parentWidget())
        if (const QWindow* handle = sheet->parentWidget()->window()->windowHandle()) frame = handle->frameMargins();
    const QRect area = screen->availableGeometry();
    int height = area.height() - frame.top() - frame.bottom();
    if (belowItsTop && sheet->isVisible())
        height = std::min(height, area.bottom() + 1 - frame.bottom() - sheet->geometry().top());
    return std::max(1, height);
}

// Sets the sheet's height to what its content needs at its width each time the
// content asks for a new layout, as far as the screen has room; the content scrolls
// beyond that. The layout has handled that request before this filter sees it, so a
// shrinking content already stands at the top of the old height.
class ContentHeight final : public QObject {
public:
    ContentHeight(QDialog* sheet, QBoxLayout* column)
        : QObject(sheet), sheet_(sheet), body_(column->parentWidget()), column_(column), width_(sheet->width()) {
        setObjectName(contentHeightName);
        body_->installEventFilter(this);
    }

    // Where `inPlace`, the sheet keeps its place and does not grow past the screen's
    // bottom edge; otherwise it may take the screen's whole height, and is placed after.
    void fit(bool inPlace) {
        const int wanted = column_->hasHeightForWidth() ? column_->totalHeightForWidth(width_)
                                                        : column_->totalSizeHint().height();
        const int height = std::min(wanted, room(sheet_, inPlace));
        const auto* area = sheet_->findChild<QScrollArea*>(scrollName);
        const int width = width_ + (height < wanted && area ? area->verticalScrollBar()->sizeHint().width() : 0);
        if (height == sheet_->height() && sheet_->minimumHeight() == height && width == sheet_->width()) return;
        // The space below the content is blank; drawn now, the window shows no old
        // picture there while the window manager has not yet applied the smaller size.
        if (height < sheet_->height() && sheet_->isVisible()) sheet_->repaint();
        sheet_->setFixedSize(width, height);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == body_ && event->type() == QEvent::LayoutRequest) fit(true);
        return false;
    }

private:
    QDialog* sheet_;
    QWidget* body_;
    QBoxLayout* column_;
    int width_;  // the content's
};

// Fits an open sheet that follows its content to the screen it is now on: its height
// to the room there, centred over its window and inside the screen.
void fitToScreen(QDialog* sheet, ContentHeight* height) {
    if (!sheet->isVisible()) return;
    height->fit(false);
    if (auto* centring = static_cast<Centring*>(sheet->findChild<QObject*>(centringName, Qt::FindDirectChildrenOnly)))
        centring->centre();
    keepInside(sheet, availableArea(sheet, std::nullopt));
}

}  // namespace

void open(QDialog* sheet) {
    QWidget* window = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    sheet->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sheet->setWindowModality(Qt::WindowModal);
    if (window) {
        // A sheet opened again keeps its first centring.
        auto* centring = static_cast<Centring*>(sheet->findChild<QObject*>(centringName, Qt::FindDirectChildrenOnly));
        if (!centring) centring = new Centring(sheet, window);
        // A sheet that follows its content has the height it needs; any other gets
        // its size hint.
        if (auto* height = static_cast<ContentHeight*>(
                sheet->findChild<QObject*>(contentHeightName, Qt::FindDirectChildrenOnly)))
            height->fit(false);
        else
            sheet->adjustSize();
        centring->centre();
    }
    sheet->open();
}

QWidget* body(QDialog* sheet) {
    auto* area = new QScrollArea(sheet);
    area->setObjectName(scrollName);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    area->setWidget(content);
    // The sheet's own background shows through: the sheet paints it.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* whole = new QVBoxLayout(sheet);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(area);
    return content;
}

void followContent(QDialog* sheet, QBoxLayout* column) {
    // The sheet's height is set below, never by the layout; extra height, while the
    // sheet shrinks, goes below the content.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addStretch(1);
    auto* height = new ContentHeight(sheet, column);
    height->fit(false);
    fitOnEveryScreen(sheet, [sheet, height] { fitToScreen(sheet, height); });
}

}  // namespace brindmoor::Sheet
