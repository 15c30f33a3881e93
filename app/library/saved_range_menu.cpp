/*
 * Builds the menu of a saved range from a plain list of items, shows it and runs the action
 * picked. items() decides the entries from the range's origin, fill() turns them into menu
 * actions, and exec() notes the choice while the menu is open, then hands it to the caller's
 * functions.
 */
#include "app/library/saved_range_menu.hpp"

#include <QAction>
#include <QMenu>

#include "app/theme/as_written.hpp"

namespace brindmoor {

void SavedRangeMenu::Actions::operator()(Act act, const SavedRange& saved) const {
    // Whatever is neither load nor replace goes to remove; an action the caller left unset does
    // nothing.
    const auto& f = act == Act::load ? load : act == Act::replace ? replace : remove;
    if (f) f(saved);
}

std::vector<SavedRangeMenu::Item> SavedRangeMenu::items(const SavedRange& saved, const std::string& playerName) {
    std::vector<Item> out{{"Load into " + playerName, Act::load}};
    if (saved.origin() == RangeOrigin::mine) {
        out.push_back({"Replace with " + playerName + "'s range\u2026", Act::replace});
        out.push_back({});
        out.push_back({saved.replacesStarter() ? "Back to starter\u2026" : "Delete\u2026", Act::remove, true});
    } else {
        out.push_back({"Save " + playerName + "'s range as mine\u2026", Act::replace});
    }
    return out;
}

void SavedRangeMenu::fill(QMenu& menu, const std::vector<Item>& items, std::function<void(Act)> act) {
    for (const Item& item : items) {
        // An item without an act stands for a separator, so the act is read below only where there
        // is one.
        if (!item.act) {
            menu.addSeparator();
            continue;
        }
        // A name in an item shows as written and gives no shortcut.
        QAction* action = menu.addAction(AsWritten::control(QString::fromStdString(item.text)));
        action->setProperty("destructive", item.destructive);
        QObject::connect(action, &QAction::triggered, &menu, [act, a = *item.act] { act(a); });
    }
}

}  // namespace brindmoor

namespace brindmoor {

void SavedRangeMenu::exec(const SavedRange& saved, const std::string& playerName, const Actions& actions,
                          const QPoint& globalPos, QWidget* parent) {
    // Copies: the caller may be gone once an action has changed the library.
    const SavedRange target = saved;
    const Actions run = actions;
    std::optional<Act> chosen;
    {
        // The menu is destroyed at the end of this block, before the action runs, so an action may
        // delete the parent without a menu still open on it.
        QMenu menu(parent);
        fill(menu, items(target, playerName), [&chosen](Act act) { chosen = act; });
        menu.exec(globalPos);
    }
    if (chosen) run(*chosen, target);
}

}  // namespace brindmoor
