#pragma once
// The left column: one card per player, "Add player" while there are fewer than six.
// Cards are kept by player id and updated in place; a removed player's card goes
// once the event that removed it has been handled.

#include <map>
#include <vector>

#include <QUuid>

#include "app/theme/panel_background.hpp"

class QPushButton;
class QVBoxLayout;

namespace brindmoor {

class AppModel;
class PlayerCard;

class PlayersPanel : public PanelBackground {
public:
    explicit PlayersPanel(AppModel& model, QWidget* parent = nullptr);

    // The cards in list order.
    std::vector<PlayerCard*> cards() const;
    QPushButton* addButton() const { return add_; }

private:
    void refresh();

    AppModel& model_;
    QVBoxLayout* list_;
    QPushButton* add_;
    std::map<QUuid, PlayerCard*> cards_;
};

}  // namespace brindmoor
