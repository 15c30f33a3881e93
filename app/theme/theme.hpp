#pragma once
// The shared look of both windows: colours, player and suit colours, suit symbols,
// fonts, the caption style of section titles and the application's dark palette.
//
// Lengths are device-independent pixels (what the design calls points) and fonts are
// sized in pixels, so the window looks the same whatever the screen's dots per inch.

#include <array>

#include <QColor>
#include <QFont>
#include <QString>

#include "core/cards.hpp"

class QApplication;
class QLabel;
class QLineEdit;
class QAbstractScrollArea;
class QWidget;

namespace brindmoor::Theme {

// An opaque sRGB colour from components 0..1.
QColor rgb(double r, double g, double b);
// Pure white at the given opacity, so that it tints whatever lies beneath it.
QColor white(double opacity);
// The colour at a further opacity (its own alpha times `opacity`).
QColor faded(const QColor& color, double opacity);

inline const QColor background = rgb(0.075, 0.082, 0.094);
inline const QColor panel = rgb(0.115, 0.125, 0.143);
inline const QColor panelRaised = rgb(0.16, 0.172, 0.196);
inline const QColor border = white(0.08);
inline const QColor text = white(0.92);
inline const QColor textDim = white(0.52);
inline const QColor cellPair = rgb(0.205, 0.22, 0.255);
inline const QColor cellSuited = rgb(0.165, 0.18, 0.212);
inline const QColor cellOffsuit = rgb(0.135, 0.146, 0.17);
// Error lines: red at opacity 0.9.
inline const QColor error = QColor::fromRgbF(1.0f, 0.27f, 0.23f, 0.9f);
// Warnings and refusals: the system's orange.
inline const QColor orange = rgb(1.0, 0.62, 0.04);

// One colour per player position; the player at position i is drawn in players[i % 6].
inline const std::array<QColor, 6> players = {
    rgb(0.2, 0.78, 0.7),  rgb(0.98, 0.62, 0.24), rgb(0.62, 0.52, 0.98),
    rgb(0.95, 0.42, 0.56), rgb(0.62, 0.84, 0.3), rgb(0.36, 0.66, 0.98),
};
const QColor& player(int position);

// The colour of a suit: 0 clubs green, 1 diamonds blue, 2 hearts red, anything else
// (spades) light grey.
QColor suit(int suit);
// "♣", "♦", "♥", "♠" in suit order.
inline const std::array<QString, 4> suitSymbols = {
    QString::fromUtf8(Cards::suitSymbols[0]), QString::fromUtf8(Cards::suitSymbols[1]),
    QString::fromUtf8(Cards::suitSymbols[2]), QString::fromUtf8(Cards::suitSymbols[3]),
};

enum class Design { standard, monospaced, rounded };

// The system font at `pixels` (fractions are rounded to whole pixels).
QFont font(double pixels, QFont::Weight weight = QFont::Normal, Design design = Design::standard);

// The caption style of section titles: upper case, 11 px semibold, letter spacing 0.8,
// in textDim.
QFont captionFont();
QLabel* caption(const QString& text, QWidget* parent = nullptr);

// A scroll area (or list) that shows the panel beneath it instead of a background of
// its own.
void clearBackground(QAbstractScrollArea* scroll);

// A label's text colour (the palette's text roles).
void setTextColor(QWidget* widget, const QColor& color);
// The width a text field needs to show `text` whole, in its font and style.
int fieldWidth(const QLineEdit* field, const QString& text);

// A label in the given font and colour that shows its text as written (plain text).
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// The Fusion style with one dark palette and the base font for the whole application;
// tooltips in the same dark colours; buttons and scroll areas that take the focus
// from the keyboard only, never from a click.
void apply(QApplication& app);

}  // namespace brindmoor::Theme
