#pragma once
// What a user reads where the views put a text: a tooltip, a label, a button's or
// menu item's text, as Qt shows them.

#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

#include <string>
#include <vector>

#include "core/unicode.hpp"

namespace brindmoor::testing {

// Whether a character shows nothing and only says where a text may break or not: a
// zero-width space, a word joiner or a zero-width no-break space.
inline bool isBreakChance(QChar c) { return c == QChar(0x200B) || c == QChar(0x2060) || c == QChar(0xFEFF); }

// A text without those characters. Labels that cannot be selected may hold them; a
// tooltip never does, and is read with them.
inline QString withoutBreakChances(QString text) {
    text.removeIf(isBreakChance);
    return text;
}

// The characters markup shows: the text of the document, line breaks as "\n".
inline QString shownMarkup(const QString& markup) {
    QTextDocument document;
    document.setHtml(markup);
    QString text = document.toRawText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return withoutBreakChances(text);
}

// Where a tooltip holds a character that shows nothing (see isBreakChance), as
// "U+200B at 12"; empty when it holds none. A tooltip is made of the text's own
// characters, as written.
inline std::string hiddenCharacterIn(const QString& tip) {
    for (qsizetype at = 0; at < tip.size(); ++at)
        if (isBreakChance(tip[at]))
            return "U+" + QString::number(tip[at].unicode(), 16).toUpper().toStdString() + " at " +
                   std::to_string(at);
    return {};
}

// The lines of a tooltip as it shows them, every character as it stands in the
// tooltip: markup when Qt takes it for markup, as a tooltip label does; `wraps` says,
// of each line but the last, whether the tooltip broke the text there (a line break of
// markup) rather than the text itself (a new paragraph, "\n").
struct TipLines {
    QStringList lines;
    std::vector<bool> wraps;
};
inline TipLines tipLines(const QString& tip) {
    TipLines out;
    if (!Qt::mightBeRichText(tip)) {
        out.lines = tip.split(QLatin1Char('\n'));
        out.wraps.assign(static_cast<size_t>(out.lines.size() - 1), false);
        return out;
    }
    QTextDocument document;
    document.setHtml(tip);
    QString line;
    for (const QChar c : document.toRawText()) {
        if (c != QChar::LineSeparator && c != QChar::ParagraphSeparator) {
            line += c;
            continue;
        }
        out.lines << line;
        out.wraps.push_back(c == QChar::LineSeparator);
        line.clear();
    }
    out.lines << line;
    return out;
}

// A tooltip's text read whole: its lines, those it wrapped joined again.
inline QString shownTip(const QString& tip) {
    const TipLines shown = tipLines(tip);
    QString text;
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
        if (i > 0) text += shown.wraps[static_cast<size_t>(i - 1)] ? QString() : QStringLiteral("\n");
        text += shown.lines[i];
    }
    return text;
}

// How a tooltip reads against `text`. Its lines are the text's characters in turn, but
// for the blanks at the end of a line, which show nothing and are left out (where the
// tooltip wraps, and before a line break). A line the tooltip wrapped goes on in the
// text; a line of the text ends where the text has a line break (LF, CR, CR LF, VT, FF,
// NEL, U+2028 or U+2029), each of which gives one new line, and a final one starts
// none. A tooltip cut to the screen ends with "…" after a start of the rest of the text.
struct TipReading {
    std::string misread;  // why the tooltip does not read as the text; empty when it does
    qsizetype end = 0;    // where in the text its last line ends
    bool cut = false;     // it ends with "…" before the end of the text
};
inline TipReading readTip(const QString& tip, const QString& text) {
    const TipLines shown = tipLines(tip);
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k].unicode() : char16_t{0}; };
    const auto context = [&](qsizetype k) { return " before \"" + text.mid(k, 20).toStdString() + "\""; };
    TipReading reading;
    qsizetype& k = reading.end;
    const auto misread = [&](std::string why) {
        reading.misread = std::move(why);
        return reading;
    };
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
        const QString& line = shown.lines[i];
        const bool last = i + 1 == shown.lines.size();
        const std::string where = "line " + std::to_string(i + 1) + " \"" + line.left(40).toStdString() + "\"";
        if (const std::string hidden = hiddenCharacterIn(line); !hidden.empty()) return misread(where + ": " + hidden);
        if (last && line.endsWith(QChar(0x2026)) && !QStringView(text).sliced(k).startsWith(line)) {
            const QString start = line.chopped(1);
            if (!QStringView(text).sliced(k).startsWith(start))
                return misread(where + ": not the text's start" + context(k));
            k += start.size();
            reading.cut = true;
            return reading;
        }
        if (!QStringView(text).sliced(k).startsWith(line)) return misread(where + ": not the text" + context(k));
        if (!line.isEmpty() && Unicode::isBlank(line.back().unicode())) return misread(where + ": ends with a blank");
        k += line.size();
        while (k < text.size() && Unicode::isBlank(text[k].unicode())) ++k;
        const bool textBreaks = Unicode::isLineBreak(at(k));
        const qsizetype breakLength = at(k) == u'\r' && at(k + 1) == u'\n' ? 2 : 1;
        if (last) {
            if (textBreaks && k + breakLength == text.size()) k = text.size();
            if (k != text.size()) return misread(where + ": the last line, yet the text goes on" + context(k));
            return reading;
        }
        if (shown.wraps[static_cast<size_t>(i)]) {
            if (textBreaks) return misread(where + ": wrapped where the text breaks a line");
            continue;
        }
        if (!textBreaks) return misread(where + ": a line break the text does not have" + context(k));
        k += breakLength;
    }
    return reading;
}

// Why a tooltip does not read as `text` (see readTip); empty when it does.
inline std::string misreading(const QString& tip, const QString& text) { return readTip(tip, text).misread; }

// A label's text as shown, in its format.
inline QString shownLabel(const QLabel& label) {
    const bool markup = label.textFormat() == Qt::RichText ||
                        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return markup ? shownMarkup(label.text()) : withoutBreakChances(label.text());
}

// A menu item's or button's text as shown: "&&" is one "&", and a lone "&" marks the
// next character as the shortcut and shows nothing.
inline QString shownControl(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Whether a menu item's or button's text gives a shortcut.
inline bool givesShortcut(const QString& text) { return !QKeySequence::mnemonic(text).isEmpty(); }

// The tooltip on screen, if any.
inline QWidget* shownTipWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
    return nullptr;
}

// Where a tooltip stands on the screen. Qt places a tooltip by the corner of its frame
// and the size of its label; a tooltip has no frame on a desktop (X11 and Wayland show
// it as it is), but the offscreen platform puts one round every window, so the place is
// the corner Qt chose and the label's size.
inline QRect tipPlace(const QWidget& tip) { return {tip.frameGeometry().topLeft(), tip.size()}; }

// Takes the tooltip away at once (hiding it waits for a timer).
inline void closeTips() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel")) delete w;
}

// The tooltip shown when the pointer rests at a point of a widget (none: empty); it
// stays on screen until closeTips().
inline QString tipAt(QWidget* widget, QPoint at) {
    closeTips();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return shownTipWindow() ? shownTip(QToolTip::text()) : QString();
}

// Why the tooltip shown when the pointer rests at a point of a widget does not read as
// `text` (see misreading): empty when it does; it stays on screen until closeTips().
inline std::string tipMisreadingAt(QWidget* widget, QPoint at, const QString& text) {
    if (tipAt(widget, at).isEmpty()) return "no tooltip";
    return misreading(QToolTip::text(), text);
}

// Whether `start` begins `text` letter by letter: each of its grapheme clusters (a
// letter and the marks on it) is the start of the cluster of `text` in its place, as a
// view shows a letter under more marks than its line can hold with its first marks.
inline bool startsLetterByLetter(const QString& text, const QString& start) {
    QTextBoundaryFinder ours(QTextBoundaryFinder::Grapheme, start);
    QTextBoundaryFinder theirs(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0, theirsFrom = 0;
    for (qsizetype end = ours.toNextBoundary(); end > 0; end = ours.toNextBoundary()) {
        const qsizetype theirsEnd = theirs.toNextBoundary();
        if (theirsEnd < 0) return false;
        const QStringView cluster = QStringView(start).sliced(from, end - from);
        if (!QStringView(text).sliced(theirsFrom, theirsEnd - theirsFrom).startsWith(cluster)) return false;
        from = end;
        theirsFrom = theirsEnd;
    }
    return true;
}

}  // namespace brindmoor::testing
