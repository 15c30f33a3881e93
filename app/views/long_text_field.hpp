#pragma once
// A one-line field for a text of any length given by a file, such as a range's name
// or tags, which a pack file may make a million characters long, or a setting. A
// QLineEdit holds at most maxLength() characters (32,767): a value it can hold is
// shown whole and edited as in any field. A longer one shows its start, cut with "…"
// at the field's width, and cannot be edited in part, since an edit of that start
// would make the start and its "…" the value and lose the rest. It can be read,
// selected and copied (copying takes what shows, "…" included), and replaced whole:
// with all of it selected, a key, a paste or an input method's text makes the value
// what was typed or pasted, and Backspace or Delete makes it empty; so too Paste and
// Delete of its context menu. Then the field edits as any other, and undo goes back no
// further than that edit. Pasting back the very start shown keeps the value whole. No
// other edit reaches it (undo, redo, cut, a drop and an input method's text where not
// all of it is selected are refused). Its tooltip shows the value as written, and says
// how to replace it; a value held whole shows the field's own tooltip. A paste or a
// drop that makes a text longer than the field holds (where a QLineEdit would keep
// only its start) makes that whole text the value, shown cut.
//
// The field tells of each edit by the user with textEdited, as a QLineEdit does; it
// never does so with a cut start.

#include <functional>
#include <string>

#include <QClipboard>
#include <QLineEdit>

namespace brindmoor {

class LongTextField : public QLineEdit {
public:
    explicit LongTextField(QWidget* parent = nullptr);

    // Shows `value` from its start, with no edit to undo: whole where the field can
    // hold it, otherwise cut.
    void setValue(const std::string& value);
    // The value, whole, cut or not.
    std::string value() const;
    // The value is too long for the field, which shows its start cut.
    bool isCut() const { return cut_; }
    // The help line of the tooltip of a cut value.
    static QString cutHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // All the text shown is selected.
    bool wholeSelected() const;
    // Shows the start of the value that the field's width shows, cut with "…".
    void showStart();
    // Runs `edit` on the field made editable, while all of a cut value is selected:
    // where it changed the text, what it made is the value, the field edits as any
    // other and the user's edit is told; otherwise the value stays whole.
    void replaceWhole(const std::function<void()>& edit);
    // The text that `inserted` makes put over the selection, or at the cursor (over
    // all of a cut value).
    QString withInserted(const QString& inserted) const;
    // Where `value`, made by the user's edit, is longer than the field holds: makes it
    // the value, shown cut, and tells the edit. A QLineEdit would keep only its start.
    bool takeWhole(const QString& value);
    // A paste from `mode` made so (see takeWhole); false where the field can hold what
    // it makes, or a cut value is not all selected.
    bool pasteWhole(QClipboard::Mode mode);

    std::string whole_;  // the value, while it is cut
    bool cut_ = false;
};

}  // namespace brindmoor
