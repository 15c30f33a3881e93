#include "app/shell/main_window.hpp"

#include <QAction>
#include <QMenuBar>

#include "app/model/app_model.hpp"
#include "app/shell/about_menu_item.hpp"
#include "app/views/content_view.hpp"

namespace brindmoor {

MainWindow::MainWindow(AppModel& model, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Brindmoor");
    content_ = new ContentView(model, this);
    setCentralWidget(content_);

    QMenu* equity = menuBar()->addMenu("Equity");
    calculate_ = equity->addAction("Calculate");
    calculate_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    calculate_->setShortcutContext(Qt::ApplicationShortcut);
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

    // The content is 1280 by 820 at first and never smaller than 1180 by 760.
    resize(content_->sizeHint().width(), content_->sizeHint().height() + menuBar()->sizeHint().height());
}

void MainWindow::addSolverMenu(QMenu* menu) { menuBar()->insertMenu(helpMenu_, menu); }

}  // namespace brindmoor
