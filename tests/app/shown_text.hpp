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

// A tooltip as shown: markup when Qt takes it for markup, as a tooltip label does.
inline QString shownTip(const QString& tip) { return Qt::mightBeRichText(tip) ? shownMarkup(tip) : tip; }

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
