#pragma once
// What a user reads where the views put a text: a tooltip, a label, a button's or
// menu item's text, as Qt shows them.

#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QToolTip>

#include <vector>

namespace brindmoor::testing {

// A text without the zero-width characters put in to say where it may break and where
// not (spaces and word joiners), which show nothing.
inline QString withoutBreakChances(QString text) { return text.remove(QChar(0x200B)).remove(QChar(0x2060)); }

// The characters markup shows: the text of the document, line breaks as "\n".
inline QString shownMarkup(const QString& markup) {
    QTextDocument document;
    document.setHtml(markup);
    QString text = document.toRawText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return withoutBreakChances(text);
}

// The lines of a tooltip as it shows them: markup when Qt takes it for markup, as a
// tooltip label does; `wraps` says, of each line but the last, whether the tooltip
// broke the text there (a line break of markup) rather than the text itself (a new
// paragraph, "\n").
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
        out.lines << withoutBreakChances(line);
        out.wraps.push_back(c == QChar::LineSeparator);
        line.clear();
    }
    out.lines << withoutBreakChances(line);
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

}  // namespace brindmoor::testing
