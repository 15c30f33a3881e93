/*
 * Keeps a scrolling column of player cards in step with the model. The button handler just asks
 * the model for another player; the new card appears when the model's signal runs refresh(). That
 * method matches cards to players by id, so cards_ is both the result of one pass and the lookup
 * for the next. cards() reads the same map, but takes its order from the model.
 */
#include "app/views/players_panel.hpp"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/symbols.hpp"
#include "app/theme/theme.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/player_card.hpp"

namespace brindmoor {

PlayersPanel::PlayersPanel(AppModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(Theme::caption("Players", this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    // The cards are always exactly as wide as the column: it never scrolls sideways.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    // The stretch takes the spare height, so a few cards stay packed at the top.
    list_->addStretch(1);
    scroll->setWidget(content);
    Theme::clearBackground(scroll);
    column->addWidget(scroll, 1);

    add_ = new QPushButton(Symbols::icon(Symbol::plus, Theme::text, 12), "Add player", this);
    add_->setAutoDefault(false);
    add_->setIconSize(QSize(17, 12));
    add_->setMinimumHeight(32);
    connect(add_, &QPushButton::clicked, this, [this] { model_.addPlayer(); });
    column->addWidget(add_);

    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged,
               &AppModel::resultChanged, &AppModel::staleChanged);
    // The signals report later changes, so the first fill is done by hand, once list_ and add_
    // exist.
    refresh();
}

std::vector<PlayerCard*> PlayersPanel::cards() const {
    std::vector<PlayerCard*> out;
    for (const auto& player : model_.players()) {
        auto it = cards_.find(player.id);
        // A player added since the last refresh() has no card yet and is left out.
        if (it != cards_.end()) out.push_back(it->second);
    }
    return out;
}

void PlayersPanel::refresh() {
    const auto& players = model_.players();
    std::map<QUuid, PlayerCard*> kept;
    for (size_t i = 0; i < players.size(); ++i) {
        const int index = static_cast<int>(i);
        PlayerCard* card;
        if (auto it = cards_.find(players[i].id); it != cards_.end()) {
            card = it->second;
            // Taking reused cards out leaves cards_ holding just those of removed players, for the
            // loop below.
            cards_.erase(it);
            card->set(index, players[i]);
        } else {
            card = new PlayerCard(model_, index, players[i], list_->parentWidget());
        }
        // Keep the layout in list order; the stretch stays last.
        list_->removeWidget(card);
        // With A removed from A, B, C, the passes give B, A, C and then B, C, A, so leftover cards
        // end up behind the placed ones.
        list_->insertWidget(index, card);
        card->show();
        kept[players[i].id] = card;
    }
    // A removed player's card may be the one whose button is being handled right now.
    for (auto& [id, card] : cards_) {
        list_->removeWidget(card);
        // Deletion waits for the event loop, so the card is hidden at once.
        card->hide();
        card->deleteLater();
    }
    cards_ = std::move(kept);
    add_->setVisible(players.size() <= 5);
}

}  // namespace brindmoor
