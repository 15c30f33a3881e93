#pragma once
// Texts from a pack file, the user or the system shown as written. Qt reads a tooltip
// as markup when it looks like markup, and a menu item's or button's "&" as the mark
// of a shortcut; a name such as "Squeeze <i>wide</i>" or "Tom & Jerry" must show
// every character as it is, and give no shortcut. Labels and message boxes that show
// such text are set to plain text; tooltips and control texts go through here.
//
// A long run without a break (a range text, a name made of one word) is given break
// points so that it wraps within its place. They are zero-width spaces, characters of
// their own: they go only where nobody can select or copy the text (tooltips, labels
// that cannot be selected, painted texts).

#include <vector>

#include <QString>

namespace brindmoor::AsWritten {

// A run without a break opportunity longer than this many characters gets break
// points, so that it wraps within a tooltip's width.
inline constexpr qsizetype longestUnbrokenRun = 40;

// Where in `text` a break may go that the text does not offer itself, as positions
// before which it goes, ascending. In every run without a break opportunity longer
// than `longest` characters: after each comma or blank of the run (a range text breaks
// between its parts, never inside a hand); and in a piece of such a run between those
// that is itself longer than longestUnbrokenRun, between every two of its characters.
// Time and memory follow the text's length.
std::vector<qsizetype> breakPoints(const QString& text, qsizetype longest = longestUnbrokenRun);

// The text with a zero-width space (U+200B) at each of its breakPoints, so that a label
// that wraps at words can wrap it within its width.
QString breakable(const QString& text, qsizetype longest = longestUnbrokenRun);
// The same with the break points given: positions in `text`, ascending.
QString breakable(const QString& text, const std::vector<qsizetype>& points);

// A text with characters of its own put in, for laying it out: `inserted` holds the
// position in the original text before which each one goes, ascending.
struct Laid {
    QString text;
    std::vector<qsizetype> inserted;
};

// A range text made to wrap between its parts only: a zero-width space after each
// part (after its comma, and after any blanks that follow it), and a word joiner
// (U+2060) at each break that the text would offer by itself inside a part (after the
// "-" of "KK-QQ"). A part longer than `longest` characters breaks between its
// characters instead. Time and memory follow the text's length.
Laid rangeBreakable(const QString& rangeText, qsizetype longest = longestUnbrokenRun);

// A tooltip that shows `text` as written, line breaks included: the text escaped
// inside a paragraph that keeps its spaces. A text whose lines fit the screen reads
// as those lines; a wider one, made breakable, wraps within the screen. An empty text
// gives no tooltip.
QString toolTip(const QString& text);

// The tooltip of a text shown cut at the end ("…"): while `cut`, the whole text
// as written, then the help line, if any, on a line of its own; otherwise the help
// line alone (which may be empty: no tooltip).
QString cutTextTip(const QString& text, bool cut, const QString& help = {});

// The tooltip of a range text shown cut at the end: while `cut`, the whole range text,
// which wraps, when it must, between its parts; otherwise none.
QString rangeTextTip(const QString& rangeText, bool cut);

// The text of a menu item, button, tab or tick box that shows `text`: every "&"
// doubled, so that each shows as itself and none marks a shortcut.
QString control(const QString& text);

}  // namespace brindmoor::AsWritten
