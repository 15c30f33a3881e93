#pragma once
// A one-line text that first shrinks, down to a smallest share of its font size, and
// only then is cut at the end with an ellipsis; it can then show the whole text as its
// tooltip. Each tab and line break shows as one blank. Only the start of the text that
// can show is measured and laid out, so that a text of any length costs about what a
// text the label cuts anyway costs; what it shows is worked out once per text, font
// and width.

#include <optional>
#include <utility>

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
    // The text as drawn at the current width: on one line, shrunk and, when still too
    // wide, cut with "…".
    QString shownText() const;
    QFont shownFont() const;
    // Whether the text does not show as written at the current width: it is cut, or a
    // tab or line break of it shows as a blank.
    bool isCut() const;
    // While the text is cut, the tooltip is the whole text followed by the help line;
    // otherwise it is the help line alone. It is made when it shows, for the screen it
    // shows on; a screen reader has the same text at once, as the description.
    void setFullTextTip(bool on, const QString& help = {});
    // The tooltip is the whole text, cut or not (a sentence that may hold a long typed
    // text), made when it shows; a screen reader has it at once, as the description.
    void setWholeTextTip();

    // The width of the text on one line at its full size, but no wider than the widest
    // screen: a longer text is measured only as far as that.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the label shows at a width.
    struct Shown {
        int width = 0;
        QFont font;
        QString text;
        bool cut = false;
    };
    const Shown& shown() const;
    // The font at the smallest share of its size.
    QFont smallestFont() const;
    // Forgets what was worked out for the text and font.
    void forget();
    void updateDescription();

    QString text_;
    QColor color_;
    double minimumScale_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool fullTextTip_ = false;
    bool wholeTextTip_ = false;
    QString help_;
    mutable std::optional<Shown> shown_;
    // The size hint, and the widest screen's width it was measured up to.
    mutable std::optional<std::pair<int, QSize>> hint_;
    // Whether the description was last made for a cut text; none when it is to be made.
    std::optional<bool> describedCut_;
};

}  // namespace brindmoor
