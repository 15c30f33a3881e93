#pragma once
// The strategy grid of the solver window: for the player the grid shows at the node,
// a bar in every cell rising as high as the cell's reach; at a decision of that
// player the bar is split left to right into the node's actions in their colours,
// otherwise it is in the player's colour. A click (where the press ends) selects a
// cell for the hands panel, or clears the selection.

#include <array>
#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "app/solverwindow/solver_cell.hpp"

class QPainter;

namespace brindmoor {

class SolverModel;

class SolverGridView : public QWidget {
public:
    // What one drawing reads of the model.
    struct Picture {
        std::array<SolverCell, 169> cells;
        bool acting = false;                // the node is a decision of the grid player
        std::vector<QColor> colors;         // the node's action colours
        QColor player;                      // the grid player's colour
        std::optional<int> selected;
    };
    // A bar is drawn from this weight on, at least this high.
    static constexpr double barFrom = 0.01;
    static constexpr double barMinimum = 2;
    // A share of an action at or below this draws nothing.
    static constexpr double sliver = 0.0005;

    explicit SolverGridView(SolverModel& model, QWidget* parent = nullptr);

    Picture picture() const;
    // Paints the grid, `side` px square at the painter's origin.
    static void paint(QPainter& painter, double side, const Picture& picture);

    // The grid is the largest square at the top left.
    double side() const { return std::min(width(), height()); }
    QSize sizeHint() const override { return {480, 480}; }
    QSize minimumSizeHint() const override { return {130, 130}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SolverModel& model_;
};

}  // namespace brindmoor
