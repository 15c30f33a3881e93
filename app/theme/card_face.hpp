#pragma once
// The drawn face of one card at a scale: the rank character over the suit symbol,
// both in the suit colour, on a raised rounded card with a border in the suit colour.
// Scale 1 is 40 by 54 px; every length scales except the 1 px border.

#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace brindmoor {

class CardFace : public QWidget {
public:
    static constexpr double baseWidth = 40;
    static constexpr double baseHeight = 54;
    static constexpr double baseRadius = 6;

    CardFace(int card, double size, QWidget* parent = nullptr);

    int card() const { return card_; }
    double size() const { return size_; }
    void setCard(int card);

    // The face's size and corner radius at a scale.
    static QSizeF faceSize(double size) { return {baseWidth * size, baseHeight * size}; }
    static double radius(double size) { return baseRadius * size; }
    // The two glyphs of a card: "A" and "♠" for the ace of spades.
    static QString rankText(int card);
    static QString suitText(int card);
    // Paints the face of `card` with its top-left corner at `topLeft`.
    static void paint(QPainter& painter, QPointF topLeft, int card, double size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int card_;
    double size_;
};

}  // namespace brindmoor
