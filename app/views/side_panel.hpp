#pragma once
// The lower block of the right column: the tabs "Library", "Groups" and "Board hits",
// the selected player's name in the player's colour, and the selected tab's content.
// Whenever the application becomes active it makes the library re-read its folder.

#include <array>

#include "app/library/library_view.hpp"
#include "app/model/side_tab.hpp"
#include "app/theme/panel_background.hpp"

class QLabel;
class QStackedWidget;

namespace brindmoor {

class AppModel;
class GroupsView;
class HitsContent;
class TabButton;

class SidePanel : public PanelBackground {
public:
    explicit SidePanel(AppModel& model, QWidget* parent = nullptr);

    // "Library", "Groups", "Board hits".
    static QString title(SideTab tab);

    TabButton* tabButton(SideTab tab) const { return tabs_[static_cast<size_t>(tab)]; }
    QLabel* playerLabel() const { return player_; }
    // The content shown now, and the page of each tab.
    QWidget* currentContent() const;
    LibraryView* libraryPage() const { return library_; }
    GroupsView* groupsView() const { return groups_; }
    HitsContent* hitsContent() const { return hits_; }

private:
    void refresh();

    AppModel& model_;
    std::array<TabButton*, 3> tabs_{};
    QLabel* player_;
    QStackedWidget* pages_;
    LibraryView* library_;
    GroupsView* groups_;
    HitsContent* hits_;
};

}  // namespace brindmoor
