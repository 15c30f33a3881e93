#pragma once
// The button of a title with a symbol before it: the equity panel's Calculate and
// Stop and the solver window's Solve and Stop.

#include <QPushButton>

#include "app/theme/symbols.hpp"

namespace brindmoor {

QPushButton* titleSymbolButton(const QString& title, Symbol symbol, QWidget* parent = nullptr);

}  // namespace brindmoor
