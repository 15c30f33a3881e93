#pragma once
// Texts from a pack file, the user or the system shown as written. Qt reads a tooltip
// as markup when it looks like markup, and a menu item's or button's "&" as the mark
// of a shortcut; a name such as "Squeeze <i>wide</i>" or "Tom & Jerry" must show
// every character as it is, and give no shortcut. Labels and message boxes that show
// such text are set to plain text; tooltips and control texts go through here.
//
// A long run without a break (a range text, a name made of one word) is laid out with
// characters put in that show nothing: zero-width spaces where it may break, and, in a
// range text, word joiners where the text would break by itself inside a part. Such
// characters go only into text that nobody can select or copy (labels that cannot be
// selected, painted texts); a painted text is drawn from the text as written, and a
// tooltip is made of the text's own characters, broken into lines here.

#include <functional>
#include <string_view>
#include <vector>

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringView>

class QAction;
class QEvent;
class QMenu;
class QScreen;
class QWidget;

namespace brindmoor::AsWritten {

// A run without a break opportunity longer than this many characters gets break
// points, so that it wraps within a label that wraps only at words.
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

    // The position in the original text of the position `at` of `text`.
    qsizetype original(qsizetype at) const;
    // The position in `text` of the position `at` of the original text: after the
    // characters put in before it.
    qsizetype laidAt(qsizetype at) const;
};

// A range text made to wrap between its parts only: a zero-width space after each
// part (after its comma, and after any blanks that follow it), and a word joiner
// (U+2060) at each break that the text would offer by itself inside a part (after the
// "-" of "KK-QQ"). Laid out with QTextOption::WrapAtWordBoundaryOrAnywhere, a part
// breaks between its characters only where it is wider than the line. Time and memory
// follow the text's length, whatever its shape.
Laid rangeBreakable(const QString& rangeText);

// One line of a laid text: [start, end) in the original text.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
};

// The first `most` lines (all of them when `most` is negative) of `laid` in `font` at
// `width`, breaking where the laid text may break, and between the characters of a
// word only where it is wider than the line.
std::vector<Line> lines(const Laid& laid, const QFont& font, double width, qsizetype most = -1);

// The start of a text that can show, for laying out only that: Qt lays out every
// character of a text it is given, shown or not, and a mark on a letter costs more
// than the letter.
struct Start {
    QString text;      // the text's first grapheme clusters, each cut to its first code points
    bool cut = false;  // clusters of the text follow it
};

// The start of `text`: its first grapheme clusters (a letter and the marks on it), at
// most `clusters` of them and `most` UTF-16 code units in all, each cut to its first
// `perCluster` code points. Each mark that shows stands at least a pixel beyond the one
// before it: with `perCluster` the height of a line in pixels, the marks left out would
// stand outside the line, on the text above or below it. The text is cut, and `cut`
// set, only before a cluster. It is read in pieces no longer than what may still be
// kept, and marks that run on past a piece are only passed over: the time follows what
// is kept and the marks left out of it, not the rest of the text.
Start startOf(QStringView text, qsizetype most, qsizetype clusters, qsizetype perCluster);

// The same for UTF-8 `text`: only the bytes that can hold what may be kept are
// converted, and `cut` is set too when the text goes on after them.
Start startOf(std::string_view text, qsizetype most, qsizetype clusters, qsizetype perCluster);

// The start of `text` that one line `width` pixels wide can show in `font`: no more
// clusters than the font's narrowest printable ASCII character fits into the width,
// and one more, each with no more code points than the line is high in pixels.
Start lineStart(QStringView text, const QFont& font, double width);
// The same for UTF-8 `text`, converting only the bytes that can hold that start.
Start lineStart(std::string_view text, const QFont& font, double width);

// `text` as a line `width` pixels wide shows it in `font`: whole where it fits,
// otherwise its start cut with "…", and so too when `goesOn` says that the text goes
// on after `text` (a start of it). Only the start that can show is measured (see
// lineStart), so the time follows the width, not the text, whatever its characters.
QString elided(QStringView text, const QFont& font, double width, bool goesOn = false);

// The screen a tooltip shows on when the pointer rests at `pointer` (global) on
// `widget`: the screen there, as Qt places a tooltip.
const QScreen* tipScreen(const QWidget* widget, QPoint pointer);

// Answers a tooltip event (QEvent::ToolTip) on `widget` with the tooltip that `make`
// gives for the screen it shows on, made only now; an empty one hides any tooltip.
void showTip(QWidget* widget, QEvent* event, const std::function<QString(const QScreen*)>& make);
// Makes `widget` answer its tooltip events so, with the tooltip `make` gives.
void tipWhenShown(QWidget* widget, std::function<QString(const QScreen*)> make);
// Makes `menu` answer its tooltip events so, with the tooltip `make` gives for the
// item under the pointer (none where there is no item, or `make` gives an empty one).
void menuTipsWhenShown(QMenu* menu, std::function<QString(const QAction*, const QScreen*)> make);

// A tooltip that shows `text` as written: the text escaped inside a paragraph that
// keeps its spaces, broken into lines here. Each line break of the text (CR LF, LF,
// CR, VT, FF, NEL, U+2028, U+2029) gives one new line; the blanks at the end of a line
// show nothing and are left out. A text whose lines fit the screen reads as those
// lines; a wider one wraps, where it may break, at the width Qt gives a tooltip, or at
// the screen's when that would make it taller than the screen or break a word that
// fits the screen. What then still does not fit shows from its start, as many lines as
// fit, the last cut after a word or part with "…". A tooltip fits the width of the
// free area of `screen` (of the smallest screen, without one) and half its height, so
// that it stands below or above the pointer wherever that is; both are checked on the
// text as Qt lays it out, in whatever fonts draw its characters. Only what can show is
// laid out, whatever the characters (letters under many marks, zero-width or format
// characters take little or no room): no more letters (grapheme clusters) than the
// lines that fit hold of the font's narrowest ASCII character, and never more than
// longestTip characters; of a letter with its marks, no more code points than a line
// is high in pixels, the marks beyond
// (which would stand on the line above) left out, the letters after them kept (see
// startOf). What does not fit of the text is cut with "…". An empty text gives no
// tooltip. Time and memory follow what can show, and the marks passed over in it.
QString toolTip(const QString& text, const QScreen* screen = nullptr);

// The most characters (UTF-16 code units) a tooltip lays out, whatever the size of its
// screen: more than a tooltip of words holds on a screen of 3840x2160. Qt lays a tooltip
// out several times to show it, and a mark on a letter or a zero-width character costs
// more than a letter: a bound that grew with the screen would let a hover on a large
// screen take over a second.
inline constexpr qsizetype longestTip = 40'000;

// The tooltip of a text shown cut at the end ("…"): while `cut`, the whole text
// as written, then the help line, if any, on a line of its own; otherwise the help
// line alone (which may be empty: no tooltip). The help line shows whole, whatever the
// text before it: the text takes the room that the help line leaves.
QString cutTextTip(const QString& text, bool cut, const QString& help = {}, const QScreen* screen = nullptr);
// What that tooltip reads, as plain text (for a screen reader, say).
QString cutTextWhole(const QString& text, bool cut, const QString& help = {});

// The tooltip of a range text shown cut at the end: while `cut`, the range text, which
// wraps only between its parts, and inside a part only where it is wider than the
// screen; otherwise none. It fits the screen as toolTip's do, cut after a part.
QString rangeTextTip(const QString& rangeText, bool cut, const QScreen* screen = nullptr);

// `text` as a control that shows one line shows it (a menu item, a button, a tab, a
// choice, a line of a list row): each tab and each line break (CR LF, LF, CR, VT, FF,
// NEL, U+2028, U+2029) as one blank. A menu would draw what follows a tab in its
// shortcut column, and a box would draw a text with a line break as two cut lines; a
// blank reads as the gap it stands for, in any font. Its tooltip shows it as written.
QString oneLine(const QString& text);

// `text` with every character drawn as itself by Qt's own drawing of labels, buttons,
// menu items and choice boxes, and by its measures of a text (QFontMetrics). Those
// take U+009C (STRING TERMINATOR) as the end of the first of several variants of a
// text, and show only that variant. No font has a glyph for U+009C: drawn from its
// baseline it shows as the font's box for a missing glyph. Here each U+009C is
// U+0080, another control character no font draws, which shows as that same box,
// with what follows it. Only for drawing and measuring: what a user selects, copies
// or has read out is the text as written.
QString drawable(QString text);

// The text of a menu item, button, tab or tick box that shows `text`: on one line (see
// oneLine), drawable, and every "&" doubled, so that each shows as itself and none
// marks a shortcut.
QString control(const QString& text);

}  // namespace brindmoor::AsWritten
