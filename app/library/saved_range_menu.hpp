#pragma once
// The context menu of a saved range, shared by the range rows and the spot matrix:
// load it into the selected player; for the user's own ranges replace it, then after
// a divider delete it (or go back to the starter range it replaced); for a starter
// range save the player's range as the user's own. The items are values, so a test
// reads them without opening the menu.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/saved_range.hpp"

class QMenu;
class QPoint;
class QWidget;

namespace brindmoor {

class SavedRangeMenu {
public:
    enum class Act { load, replace, remove };

    // What the Library tab does for each item; each takes the saved range.
    struct Actions {
        std::function<void(const SavedRange&)> load, replace, remove;
        void operator()(Act act, const SavedRange& saved) const;
    };

    struct Item {
        std::string text;          // empty for the divider
        std::optional<Act> act;    // none for the divider
        bool destructive = false;  // deletes something (after a confirmation)
        bool operator==(const Item&) const = default;
    };

    static std::vector<Item> items(const SavedRange& saved, const std::string& playerName);

    // Fills a menu with the items; choosing one calls `act` with its act.
    static void fill(QMenu& menu, const std::vector<Item>& items, std::function<void(Act)> act);
    // Opens the menu of a saved range at a point of the screen and, once it has closed,
    // carries out the chosen item: the caller's view may be rebuilt by then.
    static void exec(const SavedRange& saved, const std::string& playerName, const Actions& actions,
                     const QPoint& globalPos, QWidget* parent);
};

}  // namespace brindmoor
