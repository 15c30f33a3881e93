#pragma once
// The hole-card row of the range panel: the selected player's two hole-card slots,
// each opening a card picker, and a line on how far an exact hand is entered.

#include <array>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

class QLabel;

namespace brindmoor {

class AppModel;
class CardPicker;
class CardSlot;
class Popover;

class HandRow : public QWidget {
public:
    using Slots = std::array<std::optional<int>, 2>;

    explicit HandRow(AppModel& model, QWidget* parent = nullptr);

    // The line beside the slots: how far an exact hand is entered, or whose it is.
    // `entering` is true while two cards are being picked or the range is not one hand.
    static std::string status(const Slots& held, bool entering, const std::string& playerName);

    CardSlot* slot(int index) const { return slots_[static_cast<size_t>(index)]; }
    QLabel* statusLabel() const { return status_; }
    std::optional<int> openSlot() const { return openSlot_; }
    CardPicker* picker() const;

private:
    // The selected player's slots: the cards being picked, else its exact hand (the
    // higher card first), else two empty slots.
    Slots currentSlots() const;
    void refresh();
    void open(int index);

    AppModel& model_;
    std::array<CardSlot*, 2> slots_{};
    QLabel* status_;
    std::optional<int> openSlot_;
    QPointer<Popover> popover_;
};

}  // namespace brindmoor
