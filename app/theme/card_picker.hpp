#pragma once
// The grid of all 52 cards for choosing the card of a slot: one row per suit
// (spades, hearts, diamonds, clubs from the top), aces first. Cards in `used` are
// dimmed and cannot be chosen, except the slot's own `current` card; while the slot
// holds a card, "Remove card" empties it. The picker only reports the choice.

#include <array>
#include <functional>
#include <optional>
#include <set>

#include <QAbstractButton>
#include <QWidget>

class QPushButton;

namespace brindmoor {

class Popover;

class CardPicker : public QWidget {
public:
    using Pick = std::function<void(std::optional<int>)>;
    static constexpr double faceScale = 0.72;

    CardPicker(std::set<int> used, std::optional<int> current, Pick pick, QWidget* parent = nullptr);

    // The button of a card id, for the views that show the picker and for tests.
    QAbstractButton* cardButton(int card) const { return buttons_[static_cast<size_t>(card)]; }
    // "Remove card", or null while the slot is empty.
    QPushButton* removeButton() const { return remove_; }

    // Whether a card can be chosen: not in use elsewhere, or the slot's own card.
    static bool selectable(int card, const std::set<int>& used, std::optional<int> current);

private:
    std::array<QAbstractButton*, 52> buttons_{};
    QPushButton* remove_ = nullptr;
    Pick pick_;
};

// Shows a picker in a popover below `slot` and returns the popover. A pick calls
// `pick`, then closes the popover; `closed` runs whenever the popover goes.
Popover* showCardPicker(QWidget* owner, QWidget* slot, std::set<int> used, std::optional<int> current,
                        CardPicker::Pick pick, std::function<void(Popover*)> closed);

}  // namespace brindmoor
