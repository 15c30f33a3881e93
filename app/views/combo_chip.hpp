#pragma once
// One combination of a grid cell in the suits popover: its two cards, its weight when
// the cell's combinations differ in weight, filled in the player's colour while it is
// in the range. A blocked combination (a card on the board or in another player's
// exact hand) is dimmed, struck through and cannot be clicked.

#include <functional>

#include <QAbstractButton>
#include <QColor>

namespace brindmoor {

class ComboChip : public QAbstractButton {
public:
    static constexpr int chipWidth = 68;
    static constexpr int chipHeight = 28;

    ComboChip(int combo, double weight, bool showWeight, bool blocked, QColor color, std::function<void()> toggle,
              QWidget* parent = nullptr);

    // Shows new figures in place.
    void set(double weight, bool showWeight, bool blocked, const QColor& color);

    int combo() const { return combo_; }
    double weight() const { return weight_; }
    bool blocked() const { return blocked_; }
    // The label's percentage, when it shows one.
    bool showsPercent() const;

    // The help text of a chip with its whole percentage p.
    static QString helpText(int combo, int percent, bool blocked);

    QSize sizeHint() const override { return {chipWidth, chipHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int combo_;
    double weight_;
    bool showWeight_;
    bool blocked_;
    QColor color_;
    std::function<void()> toggle_;
};

}  // namespace brindmoor
