#pragma once
// The button of a hand-group chip: a short title on a raised rounded fill with a
// thin border, the fill turning to the border colour while pressed.

#include <QAbstractButton>

namespace brindmoor {

class ChipButton : public QAbstractButton {
public:
    explicit ChipButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brindmoor
