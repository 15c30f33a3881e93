#pragma once
// A choice box as wide as its layout gives it, whatever the length of its choices: a
// choice too long for the box is cut with "…", and read whole in the box's tooltip.
// Choices are texts from files too (pack and position names): they show as written,
// on one line (a tab or a line break as a blank, see AsWritten::oneLine), every
// character drawn (see AsWritten::drawable), and a choice not shown as written, in the
// box or in its list, is read as written on hover.

#include <QComboBox>

class QStyleOptionComboBox;

namespace brindmoor {

class ChoiceBox : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // Adds a choice that shows `text` on one line and stands for `value` (itemData).
    void addChoice(const QString& text, const QVariant& value);
    // The text of a choice as written; itemText is the text shown.
    QString writtenText(int index) const;
    // The current choice as the box shows it at its width: cut with "…" when too long.
    QString shownText() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText(const QStyleOptionComboBox& option) const;
    // Whether the choice at `index`, shown as `shown`, shows its text as written.
    bool shownWhole(int index, const QString& shown) const;
    // The tooltip of the choice at `at` in the open list, for the screen it shows on.
    QString listTip(QPoint at, const QScreen* screen) const;
};

}  // namespace brindmoor
