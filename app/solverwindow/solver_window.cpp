#include "app/solverwindow/solver_window.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/shell/window_fit.hpp"
#include "app/solverwindow/solver_hands_panel.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_tree_panel.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

SolverWindow::SolverWindow(SolverModel& model, std::optional<QRect> screenArea, QWidget* parent)
    : QWidget(parent), screenArea_(std::move(screenArea)) {
    setWindowTitle("Brindmoor Solver");
    // Only the main window's closing ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The three panels scroll where the window has less room than they need.
    auto* panels = new QWidget;
    auto* row = new QHBoxLayout(panels);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    setup_ = new SolverSetupPanel(model, panels);
    row->addWidget(setup_);
    // The tree panel takes the width left over: at least 480 px, and never less than
    // its rows need (a header with many board cards needs a little more).
    tree_ = new SolverTreePanel(model, panels);
    auto* middle = new QVBoxLayout;
    middle->addStrut(480);
    middle->addWidget(tree_);
    row->addLayout(middle, 1);
    hands_ = new SolverHandsPanel(model, panels);
    hands_->setFixedWidth(340);
    row->addWidget(hands_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scrollingContent(panels, this));

    const WindowFit fit = fitWindow(defaultSize, minimumContent, contentRoom(this, screenArea_, QSize(0, 0)));
    setMinimumSize(fit.minimum);
    resize(fit.content);
    fitOnEveryScreen(this, [this] { fitToScreen(); });
}

void SolverWindow::fitToScreen() {
    const QSize room = contentRoom(this, screenArea_, QSize(0, 0));
    setMinimumSize(fitWindow(defaultSize, minimumContent, room).minimum);
    placeInside(this, size().boundedTo(room.expandedTo(minimumSize())), availableArea(this, screenArea_));
}

void SolverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background);
}

}  // namespace brindmoor
