#pragma once
// A small filled circle in a player's colour.

#include <QColor>
#include <QWidget>

namespace brindmoor {

class Dot : public QWidget {
public:
    Dot(int diameter, const QColor& color, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

}  // namespace brindmoor
