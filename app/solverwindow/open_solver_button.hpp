#pragma once
// What opens the solver window, in its three places: the main window's toolbar (the
// title "Solver" with a grid symbol), the equity panel (a plain "Solver" button) and
// the Solver menu ("Open Solver", Ctrl+Shift+S, the only one with the shortcut). All
// run the same action, which opens the one solver window or brings it to the front.

#include <functional>

#include <QPushButton>

class QAction;

namespace brindmoor {

class OpenSolverButton : public QPushButton {
public:
    enum class Place { toolbar, panel, menu };

    static QString title(Place place);
    static QString help(Place place);

    OpenSolverButton(Place place, std::function<void()> open, QWidget* parent = nullptr);

    // The menu's form: an item with the shortcut, working from every window.
    static QAction* menuItem(std::function<void()> open, QObject* parent);
};

}  // namespace brindmoor
