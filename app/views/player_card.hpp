#pragma once
// One player in the players column: colour, name, exact hole cards, equity, library
// source, range text and size. A click selects the player; the cross removes it.

#include <QWidget>

#include "app/model/player_state.hpp"

class QLabel;

namespace brindmoor {

class AppModel;
class CardFace;
class ClampedText;
class Dot;
class FittedLabel;
class SymbolButton;

class PlayerCard : public QWidget {
public:
    PlayerCard(AppModel& model, int index, const PlayerState& player, QWidget* parent = nullptr);

    // Shows the player at `index` as the model holds it now.
    void set(int index, const PlayerState& player);

    int index() const { return index_; }
    const QUuid& id() const { return id_; }
    bool isSelected() const;
    FittedLabel* nameLabel() const { return name_; }
    QLabel* equityLabel() const { return equity_; }
    FittedLabel* sourceLabel() const { return source_; }
    ClampedText* rangeText() const { return text_; }
    QLabel* countLabel() const { return count_; }
    SymbolButton* removeButton() const { return remove_; }
    // The exact hand's faces, higher card first; hidden without an exact hand.
    CardFace* cardFace(int i) const { return i == 0 ? high_ : low_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AppModel& model_;
    int index_;
    QUuid id_;
    bool pressed_ = false;
    Dot* dot_;
    FittedLabel* name_;
    CardFace* high_;
    CardFace* low_;
    QLabel* equity_;
    SymbolButton* remove_;
    FittedLabel* source_;
    ClampedText* text_;
    QLabel* count_;
};

}  // namespace brindmoor
