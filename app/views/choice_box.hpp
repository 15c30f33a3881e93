#pragma once
// A choice box as wide as its layout gives it, whatever the length of its choices: a
// choice too long for the box is cut with "…", and read whole in the box's tooltip.
// Choices are texts from files too (pack and position names): they show as written.

#include <QComboBox>

class QStyleOptionComboBox;

namespace brindmoor {

class ChoiceBox : public QComboBox {
public:
    explicit ChoiceBox(QWidget* parent = nullptr);

    // The current choice as the box shows it at its width: cut with "…" when too long.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText(const QStyleOptionComboBox& option) const;
};

}  // namespace brindmoor
