#pragma once
// One card slot of the board or hand row: the card's face, or an empty dashed slot
// with a plus. `enabled` changes only the look and the help text; the row decides
// what a click does. `gapAfter` adds 6 px after the slot.

#include <optional>

#include <QAbstractButton>

namespace brindmoor {

class CardSlot : public QAbstractButton {
public:
    static constexpr int gap = 6;

    CardSlot(std::optional<int> card, bool enabled, bool gapAfter, QWidget* parent = nullptr);

    std::optional<int> card() const { return card_; }
    bool slotEnabled() const { return enabled_; }
    bool gapAfter() const { return gapAfter_; }
    void set(std::optional<int> card, bool enabled);

    static QString helpText(bool enabled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> card_;
    bool enabled_;
    bool gapAfter_;
};

}  // namespace brindmoor
