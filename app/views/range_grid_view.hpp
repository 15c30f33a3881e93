#pragma once
// The 13 by 13 grid of the selected player's range: pairs on the diagonal, suited
// hands above it, offsuit hands below. A left drag paints at the brush weight (the
// first cell decides whether the whole drag adds or removes, and the whole drag is
// one undo step); a drag that starts beside the grid in its own panel, on nothing
// that takes the press, paints from the first cell it enters. A right click or Ctrl+click opens the
// suits popover of a cell.

#include <array>
#include <optional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QPainter;

namespace brindmoor {

class AppModel;
class Popover;
class SuitsPopover;

class RangeGridView : public QWidget {
public:
    explicit RangeGridView(AppModel& model, QWidget* parent = nullptr);

    // The grid cell under a point of the grid's own top-left-origin coordinates, for
    // square cells of `cellSize`; none outside the grid, on its right or bottom edge,
    // or when the cells have no size.
    static std::optional<int> cellIndex(QPointF point, double cellSize);

    // Paints the grid, `side` px square at the painter's origin: each cell in its empty
    // colour, filled in `color` by its mean weight (`fractions`, 0..1), named, and the
    // cell of an open suits popover outlined in white.
    static void paintCells(QPainter& painter, double side, const std::array<double, 169>& fractions,
                           const QColor& color, std::optional<int> outlined);

    // The grid is the largest square at the top-left of the widget.
    double side() const;
    double cellSize() const { return side() / 13; }
    QRectF cellRect(int cell) const;

    // Whether the drag under way adds (true) or removes (false); none between drags.
    std::optional<bool> paintAdd() const { return paintAdd_; }
    // The cell whose suits popover is open.
    std::optional<int> suitCell() const { return suitCell_; }
    SuitsPopover* suitsPopover() const;

    QSize sizeHint() const override { return {520, 520}; }
    QSize minimumSizeHint() const override { return {260, 260}; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Watches the widgets the grid sits in, up to its panel, for presses that no other
    // widget took.
    void watchAncestors();
    void paintAt(QPointF point);
    void openSuits(QPointF point);

    AppModel& model_;
    bool dragging_ = false;
    std::optional<bool> paintAdd_;
    std::optional<int> suitCell_;
    QPointer<Popover> popover_;
    std::vector<QPointer<QWidget>> ancestors_;
};

}  // namespace brindmoor
