#pragma once
// The board row of the range panel: five card slots (flop, turn, river) that fill
// from the left, each opening a card picker; a field for typing the board, applied on
// Return; Clear; and the board's error line.

#include <array>
#include <optional>

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace brindmoor {

class AppModel;
class CardPicker;
class CardSlot;
class FittedLabel;
class Popover;

class BoardRow : public QWidget {
public:
    explicit BoardRow(AppModel& model, QWidget* parent = nullptr);

    CardSlot* slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    QLineEdit* field() const { return field_; }
    QPushButton* clearButton() const { return clear_; }
    // The error line: empty while the board reads.
    FittedLabel* errorLabel() const { return error_; }
    // The slot whose picker is open.
    std::optional<int> openSlot() const { return openSlot_; }
    CardPicker* picker() const;

private:
    void refresh();
    void open(int index);

    AppModel& model_;
    std::array<CardSlot*, 5> slots_{};
    QLineEdit* field_;
    QPushButton* clear_;
    FittedLabel* error_;
    std::optional<int> openSlot_;
    QPointer<Popover> popover_;
};

}  // namespace brindmoor
