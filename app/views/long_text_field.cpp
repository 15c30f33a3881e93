#include "app/views/long_text_field.hpp"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

#include "app/theme/as_written.hpp"

namespace brindmoor {

LongTextField::LongTextField(QWidget* parent) : QLineEdit(parent) {
    // Made when it shows, for the screen of that moment.
    // A value the field holds whole shows the field's own help, if any.
    AsWritten::tipWhenShown(this, [this](const QScreen* screen) {
        return cut_ ? AsWritten::cutTextTip(QString::fromStdString(whole_), true, cutHelp(), screen) : toolTip();
    });
}

QString LongTextField::cutHelp() {
    return QStringLiteral("Too long to edit here in part. To change it, select all, then type or paste. "
                          "Copying takes only what shows.");
}

std::string LongTextField::value() const { return cut_ ? whole_ : text().toStdString(); }

void LongTextField::setValue(const std::string& value) {
    const qsizetype most = maxLength();
    const AsWritten::Start start = AsWritten::startOf(value, most, most, most);
    // A letter under more marks than the field holds is kept cut to its first ones,
    // with no letter after it: the value is whole only where the start is all of it.
    cut_ = start.cut || static_cast<size_t>(start.text.toUtf8().size()) != value.size();
    setReadOnly(cut_);
    if (cut_) {
        whole_ = value;
        showStart();
    } else {
        whole_.clear();
        whole_.shrink_to_fit();
        setText(start.text);  // with no edit to undo
    }
    setCursorPosition(0);  // a long value shows from its start
}

void LongTextField::showStart() {
    // The width the text is drawn in, as QLineEdit lays it out (2 px on each side
    // inside its contents).
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int width = std::max(0, contents.width() - 4 - 1);  // and the cursor's pixel
    const AsWritten::Start start = AsWritten::lineStart(std::string_view(whole_), font(), width);
    setText(AsWritten::elided(start.text, font(), width, true));
    setCursorPosition(0);
}

bool LongTextField::wholeSelected() const {
    return hasSelectedText() && selectionStart() == 0 && selectionLength() == text().size();
}

void LongTextField::replaceWhole(const std::function<void()>& edit) {
    if (!cut_ || !wholeSelected()) return;
    const QString shown = text();
    setReadOnly(false);
    {
        // What the edit tells on the way is the field's own business: it tells the
        // user's edit once, below, when there is one.
        const QSignalBlocker quiet(this);
        edit();
    }
    const QString now = text();
    if (now == shown) {
        // It changed nothing, or put back the very start shown: the value stays whole,
        // with nothing to undo.
        if (isUndoAvailable()) {
            const int cursor = cursorPosition();
            setText(shown);
            setCursorPosition(cursor);
        }
        setReadOnly(true);
        return;
    }
    cut_ = false;
    whole_.clear();
    whole_.shrink_to_fit();
    const int cursor = cursorPosition();
    setText(now);  // with no edit to undo: undo never brings the cut start back
    setCursorPosition(cursor);
    emit textEdited(now);
}

QString LongTextField::withInserted(const QString& inserted) const {
    if (cut_) return inserted;  // over all of it
    const int from = hasSelectedText() ? selectionStart() : cursorPosition();
    const int to = hasSelectedText() ? selectionEnd() : cursorPosition();
    return text().left(from) + inserted + text().mid(to);
}

bool LongTextField::takeWhole(const QString& value) {
    if (value.size() <= maxLength()) return false;
    setValue(value.toStdString());
    emit textEdited(value);
    return true;
}

bool LongTextField::pasteWhole(QClipboard::Mode mode) {
    // A cut value is pasted over only whole.
    if (cut_ && !wholeSelected()) return false;
    return takeWhole(withInserted(QGuiApplication::clipboard()->text(mode)));
}

void LongTextField::keyPressEvent(QKeyEvent* event) {
    // While cut, the field is read-only: it moves, selects and copies. With all of it
    // selected, a key that edits replaces it whole; Cut (and Ctrl+K, which copies too)
    // is refused, since it would put the start shown on the clipboard as the value.
    if (event->matches(QKeySequence::Paste) && pasteWhole(QClipboard::Clipboard)) return;
    const int key = event->key();
    const bool edits = !event->matches(QKeySequence::Cut) && !event->matches(QKeySequence::DeleteEndOfLine) &&
                       key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape;
    if (cut_ && edits && wholeSelected()) replaceWhole([&] { QLineEdit::keyPressEvent(event); });
    else QLineEdit::keyPressEvent(event);
}

void LongTextField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!cut_) {
        // Its Paste (known by its text, "&Paste" and the keys) keeps all of a text
        // longer than the field holds.
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
                disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, [this] {
                    if (!pasteWhole(QClipboard::Clipboard)) paste();
                });
            }
    } else {
        // Read-only, the menu offers no edit. Paste and Delete are added: they replace
        // the value whole when all of it is selected.
        const auto actions = menu->actions();
        const auto separator = std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->isSeparator(); });
        QAction* before = separator == actions.end() ? nullptr : *separator;
        const bool whole = wholeSelected();
        const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        auto* paste = new QAction(QLineEdit::tr("&Paste") + (pasteKeys.isEmpty() ? QString() : u'\t' + pasteKeys), menu);
        paste->setEnabled(whole && !QGuiApplication::clipboard()->text().isEmpty());
        connect(paste, &QAction::triggered, this, [this] {
            if (!pasteWhole(QClipboard::Clipboard)) replaceWhole([this] { QLineEdit::paste(); });
        });
        auto* erase = new QAction(QLineEdit::tr("Delete"), menu);
        erase->setEnabled(whole);
        connect(erase, &QAction::triggered, this, [this] { replaceWhole([this] { QLineEdit::del(); }); });
        menu->insertAction(before, paste);
        menu->insertAction(before, erase);
    }
    menu->popup(event->globalPos());
}

void LongTextField::inputMethodEvent(QInputMethodEvent* event) {
    // A read-only QLineEdit still takes an input method's text.
    if (!cut_) QLineEdit::inputMethodEvent(event);
    else if (wholeSelected()) replaceWhole([&] { QLineEdit::inputMethodEvent(event); });
    else event->ignore();
}

void LongTextField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection where the system has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        if (pasteWhole(QClipboard::Selection)) return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LongTextField::dropEvent(QDropEvent* event) {
    // A cut field is read-only and takes no drop. A drop inserts at the point dropped on.
    if (!isReadOnly() && event->source() != this && event->mimeData()->hasText()) {
        const int at = cursorPositionAt(event->position().toPoint());
        const QString value = text().left(at) + event->mimeData()->text() + text().mid(at);
        if (takeWhole(value)) {
            event->acceptProposedAction();
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void LongTextField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (cut_) showStart();
}

}  // namespace brindmoor
