/*
 * Draws the selected player's range and turns mouse input into edits of it. Presses on the grid
 * and presses that fall through to the widgets around it share dragging_ and paintAdd_, and both
 * lead to paintAt(), which calls the model. The view stores no weights: the model's signals ask
 * for a repaint, and paintEvent() reads the range afresh. suitCell_ links the popover to the grid,
 * as openSuits() sets it, the painting outlines it and dismissal clears it.
 */
#include "app/views/range_grid_view.hpp"

#include <algorithm>

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/model/app_model.hpp"
#include "app/theme/panel_background.hpp"
#include "app/theme/popover.hpp"
#include "app/theme/theme.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/suits_popover.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

namespace brindmoor {

// The index counts row by row: with cells of 40, the point (85, 41) is in column 2, row 1, so 1 *
// 13 + 2 = 15. The negated comparisons also turn away NaN, which fails every ordered comparison.
std::optional<int> RangeGridView::cellIndex(QPointF point, double cellSize) {
    const double x = point.x(), y = point.y();
    if (!(x >= 0) || !(y >= 0) || !(cellSize > 0)) return std::nullopt;
    const double column = x / cellSize, row = y / cellSize;
    // This check must come before the casts, since converting a double too large for int is
    // undefined.
    if (column >= 13 || row >= 13) return std::nullopt;
    return static_cast<int>(row) * 13 + static_cast<int>(column);
}

// Layers go from back to front: empty colour, weight fill, white outline, name. The outer save and
// restore give the caller its painter back unchanged.
void RangeGridView::paintCells(QPainter& painter, double side, const std::array<double, 169>& fractions,
                               const QColor& color, std::optional<int> outlined) {
    const double cell = side / 13;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The name scales with the cell, 11.2 for a cell of 40, and stops shrinking at 8.
    QFont nameFont = Theme::font(std::max(0.28 * cell, 8.0), QFont::DemiBold, Theme::Design::rounded);
    painter.setFont(nameFont);
    constexpr double radius = 3;
    for (int i = 0; i < Grid::cellCount; ++i) {
        const int row = Grid::row(i), column = Grid::column(i);
        const QRectF r = QRectF(column * cell, row * cell, cell, cell).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        const QColor empty = row == column ? Theme::cellPair : row < column ? Theme::cellSuited : Theme::cellOffsuit;
        painter.fillPath(shape, empty);

        const double frac = fractions[static_cast<size_t>(i)];
        // A mean a hair under 1, as rounding may leave it, counts as full.
        if (frac >= 0.999) {
            painter.fillPath(shape, color);
        } else if (frac > 0) {
            // The fill rises from the bottom. In a cell of 40 the inner height is 38, so 0.5 fills
            // 19 px, while 0.01 would give 0.38 px and is raised to 2 to stay visible.
            const double h = std::max(r.height() * frac, 2.0);
            painter.save();
            // The clip keeps the square fill inside the rounded corners, and is dropped before the
            // border is drawn.
            painter.setClipPath(shape);
            painter.fillRect(QRectF(r.left(), r.bottom() - h, r.width(), h), Theme::faded(color, 0.75));
            painter.restore();
            painter.setPen(QPen(color, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
        }
        if (outlined == i) {
            painter.setPen(QPen(Qt::white, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        }
        // From half full on, the fill reaches the middle of the name, so the text turns dark.
        painter.setPen(frac >= 0.5 ? QColor::fromRgbF(0, 0, 0, 0.78f) : Theme::faded(Theme::text, 0.85));
        painter.drawText(r, Qt::AlignCenter, QString::fromStdString(Grid::name(i)));
    }
    painter.restore();
}

RangeGridView::RangeGridView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setToolTip("Drag to paint hands. Right-click a hand for its suits.");
    setAccessibleName("Range grid");
    watchModel(model_, this, [this] { update(); }, &AppModel::playersChanged, &AppModel::selectedChanged);
}

double RangeGridView::side() const { return std::min(width(), height()); }

QRectF RangeGridView::cellRect(int cell) const {
    const double c = cellSize();
    return {Grid::column(cell) * c, Grid::row(cell) * c, c, c};
}

// The cast relies on openSuits() putting nothing but a SuitsPopover into the popover. The result
// is null until one has been opened.
SuitsPopover* RangeGridView::suitsPopover() const {
    return popover_ ? static_cast<SuitsPopover*>(popover_->content()) : nullptr;
}

void RangeGridView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Never taller than wide: the room below a square grid goes to the rows under it.
    if (maximumHeight() != width()) setMaximumHeight(width());
}

// ParentChange comes only to the widget that was itself moved, so a change higher up the chain is
// picked up at the next show.
bool RangeGridView::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) watchAncestors();
    return QWidget::event(event);
}

// Old filters go first, so that a former ancestor can no longer start a drag. The pointers are
// guarded because an ancestor may be destroyed in the meantime.
void RangeGridView::watchAncestors() {
    for (const auto& w : ancestors_)
        if (w) w->removeEventFilter(this);
    ancestors_.clear();
    // Up to the panel the grid sits in (or its window when it sits in none): a press
    // in another panel or between the panels belongs to that place, never to the grid.
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        ancestors_.emplace_back(w);
        if (dynamic_cast<PanelBackground*>(w)) break;
    }
}

bool RangeGridView::eventFilter(QObject* watched, QEvent* event) {
    // A mouse event reaches a widget the grid sits in only when the widgets in front
    // of it did not take it (labels, panel backgrounds and margins take nothing). Each
    // step is idempotent, since the event may pass several of those widgets.
    const auto type = event->type();
    if (watched->isWidgetType() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Ctrl with the left button is a secondary click on the grid, so it starts no drag here
        // either.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
            !(mouse->modifiers() & Qt::ControlModifier)) {
            dragging_ = true;
            paintAdd_.reset();
        } else if (type == QEvent::MouseMove && dragging_ && (mouse->buttons() & Qt::LeftButton)) {
            // Qt keeps sending a drag's moves to the widget that was pressed, even over the grid,
            // so the point has to be mapped from global coordinates.
            paintAt(mapFromGlobal(mouse->globalPosition()));
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && dragging_) {
            dragging_ = false;
            paintAdd_.reset();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The summed weight over the number of combinations is the mean: a pair has 6, so a sum of 3 gives
// 0.5.
void RangeGridView::paintEvent(QPaintEvent*) {
    const HandRange& range = model_.selectedPlayer().range;
    std::array<double, 169> fractions{};
    for (int i = 0; i < Grid::cellCount; ++i)
        fractions[static_cast<size_t>(i)] = range.cellWeight(i) / Grid::comboCount(i);
    QPainter painter(this);
    paintCells(painter, side(), fractions, Theme::player(model_.selected()), suitCell_);
}

namespace {

bool secondaryClick(const QMouseEvent* event) {
    return event->button() == Qt::RightButton ||
           (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier));
}

}  // namespace

void RangeGridView::mousePressEvent(QMouseEvent* event) {
    // This test comes first because Ctrl+click also arrives as a left button press and would
    // otherwise paint.
    if (secondaryClick(event)) {
        openSuits(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    paintAdd_.reset();
    paintAt(event->position());
}

void RangeGridView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) paintAt(event->position());
}

void RangeGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    paintAdd_.reset();
}

// A cell is at the brush when all its combinations match the brush weight. At brush 0.5, a pair
// with six weights of 0.5 makes the drag remove; if one of them is 1, the drag adds. Cells already
// in the wanted state are skipped, so moves within one cell cause no further edits. A point
// outside the grid changes nothing and leaves the drag running.
void RangeGridView::paintAt(QPointF point) {
    const auto cell = cellIndex(point, cellSize());
    if (!cell) return;
    const HandRange& range = model_.selectedPlayer().range;
    const double brush = model_.brush();
    bool atBrush = true;
    for (int combo : Combos::byCell(*cell))
        atBrush = atBrush && std::fabs(range.weights[static_cast<size_t>(combo)] - brush) < 1e-9;
    if (!paintAdd_) {
        // The first cell of the drag decides, and the whole drag is one undo step.
        paintAdd_ = !atBrush;
        // Called before the first setCell() of the drag, and not at the press, so a drag that
        // meets no cell begins no edit.
        model_.beginEdit();
    }
    if (*paintAdd_) {
        if (!atBrush) model_.setCell(*cell, true);
    } else if (model_.selectedPlayer().range.cellWeight(*cell) > 0) {
        model_.setCell(*cell, false);
    }
}

// One popover is reused while it exists, with new content for the cell clicked. A point outside
// the grid leaves it as it is.
void RangeGridView::openSuits(QPointF point) {
    const auto cell = cellIndex(point, cellSize());
    if (!cell) return;
    if (!popover_) {
        auto* popover = new Popover(this);
        connect(popover, &Popover::dismissed, this, [this, popover] {
            // A popover that has since been replaced must not clear the outline of the current
            // one.
            if (popover_ != popover) return;
            suitCell_.reset();
            update();
        });
        // A right click on another cell while the popover is open moves it there.
        popover->onPressOutside([this](QMouseEvent* event) {
            if (!secondaryClick(event) || !cellIndex(mapFromGlobal(event->globalPosition()), cellSize())) return false;
            openSuits(mapFromGlobal(event->globalPosition()));
            return true;
        });
        popover_ = popover;
    }
    suitCell_ = cell;
    popover_->setContent(new SuitsPopover(model_, *cell));
    // Cell sizes may be fractional, 500 / 13 being about 38.46, so the anchor is the smallest
    // whole-pixel rectangle around the cell.
    popover_->showBeside(this, cellRect(*cell).toAlignedRect(), Popover::Edge::trailing);
    update();
}

}  // namespace brindmoor
