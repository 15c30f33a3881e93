/*
 * Builds a push button with a 10 px symbol in the theme's text colour before its title.
 */
#include "app/theme/title_symbol_button.hpp"

#include "app/theme/theme.hpp"

namespace brindmoor {

QPushButton* titleSymbolButton(const QString& title, Symbol symbol, QWidget* parent) {
    auto* b = new QPushButton(Symbols::icon(symbol, Theme::text, 10), title, parent);
    // The width is the 10 px symbol plus the default gap of 5.
    b->setIconSize(QSize(15, 10));
    b->setAutoDefault(false);
    return b;
}

}  // namespace brindmoor
