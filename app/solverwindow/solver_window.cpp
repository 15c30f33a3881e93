#include "app/solverwindow/solver_window.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    setup_ = new SolverSetupPanel(model, this);
    row->addWidget(setup_);
    tree_ = new SolverTreePanel(model, this);
    tree_->setMinimumWidth(480);
    row->addWidget(tree_, 1);
    hands_ = new SolverHandsPanel(model, this);
    hands_->setFixedWidth(340);
    row->addWidget(hands_);

    const WindowFit fit = fitWindow(defaultSize, minimumContent, contentRoom(this, screenArea_, QSize(0, 0)));
    setMinimumSize(fit.minimum);
    resize(fit.content);
}

bool SolverWindow::event(QEvent* event) {
    if (justFramed(this, event, framed_)) QTimer::singleShot(0, this, [this] { fitToScreen(); });
    return QWidget::event(event);
}

void SolverWindow::fitToScreen() {
    const QSize room = contentRoom(this, screenArea_, QSize(0, 0));
    setMinimumSize(fitWindow(defaultSize, minimumContent, room).minimum);
    const QSize fitted = size().boundedTo(room.expandedTo(minimumSize()));
    if (fitted != size()) resize(fitted);
}

void SolverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background);
}

}  // namespace brindmoor
