/*
 * Builds the main window around one content view in a scroll area and ties the Equity actions to
 * the model. The constructor makes a first fit from the content's size hint; later fits go through
 * fitToScreen, which runs from the event loop. Both take the menu bar off the room, so the menus
 * are built before the first fit.
 */
#include "app/shell/main_window.hpp"

#include <QAction>
#include <QMenuBar>
#include <QLayout>
#include <QScrollArea>

#include "app/model/app_model.hpp"
#include "app/shell/about_menu_item.hpp"
#include "app/shell/window_fit.hpp"
#include "app/views/content_view.hpp"

namespace brindmoor {

MainWindow::MainWindow(AppModel& model, std::optional<QRect> screenArea, QWidget* parent)
    : QMainWindow(parent), screenArea_(std::move(screenArea)) {
    setWindowTitle("Brindmoor");
    content_ = new ContentView(model);
    scroll_ = scrollingContent(content_, this);
    setCentralWidget(scroll_);

    QMenu* equity = menuBar()->addMenu("Equity");
    calculate_ = equity->addAction("Calculate");
    calculate_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    calculate_->setShortcutContext(Qt::ApplicationShortcut);
    // The model is captured by reference, so it must outlive this window.
    connect(calculate_, &QAction::triggered, this, [&model] { model.calculate(); });
    stop_ = equity->addAction("Stop");
    stop_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    stop_->setShortcutContext(Qt::ApplicationShortcut);
    connect(stop_, &QAction::triggered, this, [&model] { model.stop(); });
    // The Solver menu stands here, between Equity and Help.

    QMenu* help = menuBar()->addMenu("Help");
    helpMenu_ = help->menuAction();
    about_ = new AboutMenuItem(this);
    help->addAction(about_);

    const WindowFit fit = fitWindow(content_->sizeHint(), designMinimum(), contentRoom(this, screenArea_, menuSize()));
    scroll_->setMinimumSize(fit.minimum);
    resize(fit.content + menuSize());
    fitOnEveryScreen(this, [this] { fitToScreen(); });
}

QSize MainWindow::designMinimum() { return {ContentView::minimumWidth, ContentView::minimumHeight}; }

QSize MainWindow::menuSize() const {
    // A native menu bar lies outside the window and takes no height from it.
    return {0, menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height()};
}

void MainWindow::fitToScreen() {
    const QSize room = contentRoom(this, screenArea_, menuSize());
    scroll_->setMinimumSize(fitWindow(content_->sizeHint(), designMinimum(), room).minimum);
    layout()->activate();  // the window's own minimum follows the content's at once
    // The present size is cut to the room but never below the minimum: 1280 wide in a room of 1000
    // becomes 1000.
    const QSize content = scroll_->size().boundedTo(room.expandedTo(scroll_->minimumSize()));
    // Only the scroll area's change is added to the window's size, so whatever surrounds the
    // content keeps its own.
    placeInside(this, size() + content - scroll_->size(), availableArea(this, screenArea_));
}

void MainWindow::addSolverMenu(QMenu* menu) { menuBar()->insertMenu(helpMenu_, menu); }

}  // namespace brindmoor
