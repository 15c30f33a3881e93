#pragma once
// Texts from a pack file, the user or the system shown as written. Qt reads a tooltip
// as markup when it looks like markup, and a menu item's or button's "&" as the mark
// of a shortcut; a name such as "Squeeze <i>wide</i>" or "Tom & Jerry" must show
// every character as it is, and give no shortcut. Labels and message boxes that show
// such text are set to plain text; tooltips and control texts go through here.

#include <QString>

namespace brindmoor::AsWritten {

// A run without a break opportunity longer than this many characters gets one
// between every two of its characters, so that it wraps within a tooltip's width.
inline constexpr qsizetype longestUnbrokenRun = 40;

// The text with a zero-width space (U+200B) between the characters of every run
// without a break opportunity that is longer than longestUnbrokenRun, so that a label
// that wraps at words can wrap it within its width. Time and memory follow the text's
// length.
QString breakable(const QString& text);

// A tooltip that shows `text` as written, line breaks included, and wraps within the
// screen: the text, made breakable, is escaped inside a paragraph that keeps its
// spaces. An empty text gives no tooltip.
QString toolTip(const QString& text);

// The tooltip of a text shown cut at the end ("…"): while `cut`, the whole text
// as written, then the help line, if any, on a line of its own; otherwise the help
// line alone (which may be empty: no tooltip).
QString cutTextTip(const QString& text, bool cut, const QString& help = {});

// The text of a menu item, button, tab or tick box that shows `text`: every "&"
// doubled, so that each shows as itself and none marks a shortcut.
QString control(const QString& text);

}  // namespace brindmoor::AsWritten
