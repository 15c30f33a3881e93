#pragma once
// The start of a text that one line of a width can show, so that a label measures and
// cuts that much of a long text and no more. Qt lays out every character of a text it
// is given, shown or not, and a character that takes no room costs as much as one that
// does, a mark on a letter more: a name of a million characters, or of letters each
// under hundreds of combining marks, would take seconds at each paint.

#include <QString>

class QFontMetricsF;

namespace brindmoor {

// The first `length` characters (UTF-16 code units) of a text, and whether they are the
// whole text.
struct TextStart {
    qsizetype length = 0;
    bool whole = true;
};

// The start of `text` that a line `width` pixels wide can show in the font of
// `metrics`: no more grapheme clusters (a letter with the marks on it) than the line
// holds of the font's narrowest printable ASCII character, and two more; and of one
// cluster no more code points than the font's line is high in pixels, since each mark
// that shows stands at least a pixel beyond the one before it, and those beyond the
// line lie outside it. The text is cut before the first cluster past the first bound,
// and inside the first cluster past the second. Characters that take less room than
// that (zero-width and format characters) are cut with the rest. Only as many
// characters as the bounds let show are looked at, whatever the text's length. Lines of
// a text that wraps show no more than one line as wide as all of them.
TextStart oneLineStart(const QString& text, const QFontMetricsF& metrics, double width);

}  // namespace brindmoor
