#include "app/solverwindow/open_solver_button.hpp"

#include <QAction>

#include "app/theme/symbols.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

QString OpenSolverButton::title(Place place) { return place == Place::menu ? "Open Solver" : "Solver"; }

QString OpenSolverButton::help(Place place) {
    switch (place) {
    case Place::toolbar: return "Open the postflop solver (Ctrl+Shift+S)";
    case Place::panel:
        return "Open the postflop solver for two players (Ctrl+Shift+S). It uses the ranges and the board of this "
               "window.";
    case Place::menu: return {};
    }
    return {};
}

OpenSolverButton::OpenSolverButton(Place place, std::function<void()> open, QWidget* parent)
    : QPushButton(title(place), parent) {
    setAutoDefault(false);
    setToolTip(help(place));
    if (place == Place::toolbar) {
        // A compact button that fits beside the menus.
        setIcon(Symbols::icon(Symbol::grid, Theme::text, 12));
        setIconSize(QSize(17, 12));
        setFont(Theme::font(12));
        setStyleSheet(QStringLiteral("QPushButton { padding: 1px 10px; }"));
    }
    connect(this, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
}

QAction* OpenSolverButton::menuItem(std::function<void()> open, QObject* parent) {
    auto* item = new QAction(title(Place::menu), parent);
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    item->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(item, &QAction::triggered, item, [open = std::move(open)] { open(); });
    return item;
}

}  // namespace brindmoor
