#pragma once
// A one-line text that first shrinks, down to a smallest share of its font size, and
// only then is cut at the end with an ellipsis; it can then show the whole text as its
// tooltip.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace brindmoor {

class FittedLabel : public QWidget {
public:
    FittedLabel(const QFont& font, const QColor& color, double minimumScale, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn at the current width: shrunk and, when still too wide, cut.
    QString shownText() const;
    QFont shownFont() const;
    // Whether the text is cut at the current width.
    bool isCut() const;
    // While the text is cut, the tooltip is the whole text followed by the help line;
    // otherwise it is the help line alone. It is made when it shows, for the screen it
    // shows on; a screen reader has the same text at once, as the description.
    void setFullTextTip(bool on, const QString& help = {});
    // The tooltip is the whole text, cut or not (a sentence that may hold a long typed
    // text), made when it shows; a screen reader has it at once, as the description.
    void setWholeTextTip();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateDescription();

    QString text_;
    QColor color_;
    double minimumScale_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool fullTextTip_ = false;
    bool wholeTextTip_ = false;
    QString help_;
};

}  // namespace brindmoor
