#pragma once
// A one-line text that first shrinks, down to a smallest share of its font size, and
// only then is cut at the end with an ellipsis.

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor color_;
    double minimumScale_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace brindmoor
