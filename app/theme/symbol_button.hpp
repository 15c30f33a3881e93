#pragma once
// A borderless button that shows only a painted symbol, such as the cross that
// removes a player.

#include <QAbstractButton>
#include <QColor>

#include "app/theme/symbols.hpp"

namespace brindmoor {

class SymbolButton : public QAbstractButton {
public:
    SymbolButton(Symbol symbol, double pixels, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol symbol_;
    double pixels_;
    QColor color_;
};

}  // namespace brindmoor
