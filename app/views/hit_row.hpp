#pragma once
// One class of the board-hits list: a tick box with the class name, a bar of the
// class's share of the range, the share in percent and the weighted count.

#include <functional>

#include <QColor>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace brindmoor {

class HitRow : public QWidget {
public:
    static constexpr int rowHeight = 20;

    // `setChecked` is called with the new tick whenever the user toggles it.
    HitRow(const QString& title, std::function<void(bool)> setChecked, QWidget* parent = nullptr);

    void set(double weight, double fraction, const QColor& color, bool checked);

    QCheckBox* checkBox() const { return check_; }
    double fraction() const { return fraction_; }
    QString percentText() const;
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF barRect() const;

    QCheckBox* check_;
    QWidget* bar_;
    QLabel* percent_;
    QLabel* count_;
    std::function<void(bool)> setChecked_;
    double weight_ = 0;
    double fraction_ = 0;
    QColor color_;
};

}  // namespace brindmoor
