#pragma once
// The board-hits tab: how the selected player's range meets the board, class by class
// (made hands, then draws), each with a tick; "Keep selected only" cuts the range down
// to the ticked classes, and Undo takes the last edit back.

#include <array>
#include <string_view>

#include <QWidget>

#include "core/board_hits.hpp"

class QLabel;
class QPushButton;
class QScrollArea;

namespace brindmoor {

class AppModel;
class HitRow;

class HitsContent : public QWidget {
public:
    explicit HitsContent(AppModel& model, QWidget* parent = nullptr);

    // "Combo draw", "Open-ended straight draw" ...
    static std::string_view drawTitle(Draw draw);

    // The one line shown instead of the list, when there is nothing to list.
    QLabel* messageLabel() const { return message_; }
    QScrollArea* list() const { return scroll_; }
    QLabel* madeHeader() const { return madeHeader_; }
    QLabel* noDrawsLabel() const { return noDraws_; }
    HitRow* madeRow(MadeHand made) const { return made_[static_cast<size_t>(made)]; }
    HitRow* drawRow(Draw draw) const { return draws_[static_cast<size_t>(draw)]; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* undoButton() const { return undo_; }

private:
    void refresh();

    AppModel& model_;
    QLabel* message_;
    QScrollArea* scroll_;
    QLabel* madeHeader_;
    QLabel* noDraws_;
    std::array<HitRow*, madeHandCount> made_{};
    std::array<HitRow*, drawCount> draws_{};
    QWidget* actions_;
    QPushButton* keep_;
    QPushButton* undo_;
};

}  // namespace brindmoor
