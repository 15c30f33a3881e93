#pragma once
// A text that wraps onto at most a given number of lines (between the characters of a
// word only where it is wider than the line) and ends with an ellipsis when it needs
// more; it can then show the whole text as its tooltip. Without a limit it takes every
// line the text needs. It breaks lines only where they are full: each tab and line
// break of the text (a name inside a sentence may hold them) shows as one blank, and
// the tooltip and the screen reader read the text as written. With a limit, only the
// start of the text that its lines can show is laid out (see AsWritten::lineStart), so that a
// text of any length costs about what one it cuts anyway costs. What follows from the
// text alone is worked out once per text; a new width lays it out again.

#include <optional>

#include <QColor>
#include <QStringList>
#include <QWidget>

#include "app/theme/as_written.hpp"

namespace brindmoor {

class ClampedText : public QWidget {
public:
    // The maxLines of a text that is never cut: its height grows with its lines.
    static constexpr int noLineLimit = 0;

    ClampedText(const QFont& font, const QColor& color, int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    // Whether the text needs more lines than it may have, and is cut.
    bool isCut() const { return cut_; }
    // While the text is cut, or a tab or line break of it shows as a blank, the whole
    // text as written is its tooltip (made when it shows, for the screen it shows on)
    // and, at once, its accessible description.
    void setFullTextTip(bool on);
    // The text is a range text: its lines break after its commas and blanks, never
    // inside a part ("KK-QQ" stays whole), unless the part alone is wider than a line.
    void setRangeText(bool on);
    // The lines as drawn at the current width, each tab and line break as a blank.
    QStringList shownLines() const { return lines_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Works out what follows from the text alone, anew.
    void lay();
    // A text laid out for its kind.
    AsWritten::Laid laying(const QString& text) const;
    // Breaks it into lines at the current width.
    void relayout();

    QString text_;
    QString oneLine_;  // the text with each tab and line break as one blank
    bool asWritten_ = true;  // it has no tab or line break
    // oneLine_ laid out for its kind, with the characters that say where it breaks;
    // made when a width lays the whole text out.
    std::optional<AsWritten::Laid> laid_;
    QColor color_;
    int maxLines_;
    QStringList lines_;
    bool cut_ = false;
    bool fullTextTip_ = false;
    bool rangeText_ = false;
};

}  // namespace brindmoor
