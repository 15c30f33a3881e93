#pragma once
// The 13 by 13 picture of a saved range: every cell in the empty colour of its kind,
// a full cell filled in the player's colour, a partly weighted cell with a bar along
// its bottom, and a dot over the top-right corner for the user's own ranges. Drawn in
// one pass over the 169 cells, by the widget or into any painter (the spot matrix
// draws many at once).

#include <span>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace brindmoor {

class RangeThumb : public QWidget {
public:
    // How far the dot reaches beyond the picture's top and right edges.
    static constexpr double dotOverhang = 2;

    // `cells` are the mean weights of the 169 grid cells (missing ones count as 0).
    RangeThumb(std::span<const double> cells, const QColor& color, double size, bool mine, QWidget* parent = nullptr);

    void set(std::span<const double> cells, const QColor& color, bool mine);
    // The picture's square inside the widget (the dot overhangs it).
    QRectF pictureRect() const;

    // The picture of side `square.width()` at `square`'s top-left corner.
    static void paint(QPainter& painter, const QRectF& square, std::span<const double> cells, const QColor& color,
                      bool mine);
    // The height of the bar of a weight in a cell of pitch `pitch`; 0 for no bar (an
    // empty cell, or a full one).
    static double barHeight(double weight, double pitch);
    // The side of the dot of a picture of `size`.
    static double dotDiameter(double size);
    // The square the dot of the picture at `square` is drawn in.
    static QRectF dotRect(const QRectF& square);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> cells_;
    QColor color_;
    double size_;
    bool mine_;
};

}  // namespace brindmoor
