#include "app/solverwindow/solver_grid_view.hpp"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/solverwindow/action_colors.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/theme/theme.hpp"
#include "app/solverwindow/solver_watch.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/range_grid_view.hpp"
#include "core/grid.hpp"

namespace brindmoor {

SolverGridView::SolverGridView(SolverModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip("Click a hand to see its combos at the right");
    setAccessibleName("Strategy grid");
    watchSolver(model_, this, [this] { update(); }, &SolverModel::viewChanged, &SolverModel::viewPathChanged,
                &SolverModel::valuesChanged, &SolverModel::shownPlayerChanged, &SolverModel::selectedCellChanged,
                &SolverModel::solverChanged, &SolverModel::solvedPlayerIDsChanged);
    watchModel(model_.app(), this, [this] { update(); }, &AppModel::playersChanged);
}

SolverGridView::Picture SolverGridView::picture() const {
    Picture p;
    const auto& view = model_.view();
    const int g = model_.gridPlayer();
    p.acting = view && view->kind == SolverNode::Kind::action && g == view->player;
    if (view) p.colors = ActionColors::of(view->actions);
    p.player = Theme::player(model_.mainPlayer(g).value_or(g));
    p.selected = model_.selectedCell();
    for (int i = 0; i < Grid::cellCount; ++i) p.cells[static_cast<size_t>(i)] = model_.cell(i);
    return p;
}

void SolverGridView::paint(QPainter& painter, double side, const Picture& picture) {
    const double cell = side / 13;
    constexpr double radius = 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(Theme::font(std::max(0.27 * cell, 8.0), QFont::DemiBold, Theme::Design::rounded));
    const QColor barColor = Theme::faded(picture.player, 0.85);
    for (int i = 0; i < Grid::cellCount; ++i) {
        const SolverCell& c = picture.cells[static_cast<size_t>(i)];
        const int row = Grid::row(i), column = Grid::column(i);
        const QRectF r = QRectF(column * cell, row * cell, cell, cell).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        painter.fillPath(shape, row == column ? Theme::cellPair : row < column ? Theme::cellSuited : Theme::cellOffsuit);

        if (c.weight >= barFrom) {
            const double h = std::max(c.weight * r.height(), barMinimum);
            const QRectF bar(r.left(), r.bottom() - h, r.width(), h);
            painter.save();
            painter.setClipPath(shape);
            if (picture.acting && c.parts.size() == picture.colors.size()) {
                double x = bar.left();
                for (size_t k = 0; k < c.parts.size(); ++k) {
                    const double part = c.parts[k];
                    if (!(part > sliver)) continue;
                    painter.fillRect(QRectF(x, bar.top(), part * bar.width() + 0.5, bar.height()), picture.colors[k]);
                    x += part * bar.width();
                }
            } else {
                painter.fillRect(bar, barColor);
            }
            painter.restore();
        }
        if (picture.selected == i) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        painter.setPen(c.weight >= 0.7 ? QColor::fromRgbF(0, 0, 0, 0.8f) : Theme::faded(Theme::text, 0.9));
        painter.drawText(r, Qt::AlignCenter, QString::fromStdString(Grid::name(i)));
    }
    painter.restore();
}

void SolverGridView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, side(), picture());
}

void SolverGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) event->accept();
}

void SolverGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The cell under the release counts, not the one under the press.
    const auto index = RangeGridView::cellIndex(event->position(), side() / 13);
    if (!index) return;
    model_.setSelectedCell(model_.selectedCell() == index ? std::nullopt : index);
}

}  // namespace brindmoor
