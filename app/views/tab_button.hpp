#pragma once
// A tab of the side panel: its title in the caption style, bright while selected,
// over a 2 px underline in the accent colour. The whole label is the click area.

#include <QAbstractButton>
#include <QColor>

namespace brindmoor {

class TabButton : public QAbstractButton {
public:
    explicit TabButton(const QString& title, QWidget* parent = nullptr);

    void set(bool selected, const QColor& accent);
    bool selected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    QColor accent_;
};

}  // namespace brindmoor
