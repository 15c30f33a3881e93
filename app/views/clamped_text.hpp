#pragma once
// A text that wraps onto at most a given number of lines (anywhere, when a long word
// has no break) and ends with an ellipsis when it needs more.

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace brindmoor {

class ClampedText : public QWidget {
public:
    ClampedText(const QFont& font, const QColor& color, int maxLines, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // The lines as drawn at the current width.
    QStringList shownLines() const { return lines_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QString text_;
    QColor color_;
    int maxLines_;
    QStringList lines_;
};

}  // namespace brindmoor
