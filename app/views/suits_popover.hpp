#pragma once
// The suits popover of a grid cell: the cell's combinations one by one for the
// selected player, with All, None, the flush-suit buttons and Undo. It reads the model
// at each update and changes the range only through the model's operations.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QPushButton;

namespace brindmoor {

class AppModel;
class ComboChip;

class SuitsPopover : public QWidget {
public:
    static constexpr int popoverWidth = 320;

    SuitsPopover(AppModel& model, int cell, QWidget* parent = nullptr);

    // The display order of a cell's combinations: larger suits first, on the higher
    // card and then on the lower card (AsAh, AsAd, ... AdAc).
    static std::vector<int> sorted(std::span<const int> combos);
    // Whole percentages: 0 for a weight of 0 or less, otherwise at least 1.
    static std::vector<int> percents(std::span<const double> weights);
    // The note over the chips: different weights explained, or the one weight below 100.
    static std::optional<std::string> weightNote(std::span<const int> percents);
    // "3 of 6 combos".
    static std::string countText(int inRange, int total);
    // "All and new combos get 75%".
    static std::string brushText(double brush);
    // "Keep only the hearts in suited hands".
    static std::string flushHelp(int suit);

    int cell() const { return cell_; }
    const std::vector<ComboChip*>& chips() const { return chips_; }
    QLabel* countLabel() const { return count_; }
    QLabel* noteLabel() const { return note_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* noneButton() const { return none_; }
    QPushButton* undoButton() const { return undo_; }
    // The flush-suit button of a suit (0 clubs .. 3 spades).
    QPushButton* suitButton(int suit) const { return suits_[static_cast<size_t>(suit)]; }

private:
    void refresh();

    AppModel& model_;
    int cell_;
    std::vector<ComboChip*> chips_;
    QLabel* count_;
    QLabel* note_;
    QLabel* brush_;
    QPushButton* all_;
    QPushButton* none_;
    QPushButton* undo_;
    std::array<QPushButton*, 4> suits_{};
};

}  // namespace brindmoor
