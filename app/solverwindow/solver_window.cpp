#include "app/solverwindow/solver_window.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>

#include "app/solverwindow/solver_hands_panel.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_tree_panel.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

QSize SolverWindow::fitted(QSize size, QSize available) {
    if (!available.isValid() || available.isEmpty()) return size;
    return size.boundedTo(available);
}

SolverWindow::SolverWindow(SolverModel& model, QWidget* parent) : QWidget(parent) {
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
    fitToScreen();
    resize(sizeHint());
}

void SolverWindow::fitToScreen() {
    const QScreen* s = screen();
    const QSize available = s ? s->availableSize() : QSize();
    setMinimumSize(fitted(minimumContent, available));
}

QSize SolverWindow::sizeHint() const {
    const QScreen* s = screen();
    return fitted(defaultSize, s ? s->availableSize() : QSize());
}

void SolverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background);
}

}  // namespace brindmoor
