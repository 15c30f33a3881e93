/*
 * Lays out children from left to right and starts a new row where the next one would pass the
 * width. All positions and sizes come from wrap, which sees only child sizes, so the hints and the
 * real placement follow the same rule.
 */
#include "app/solverwindow/flow_row.hpp"

#include <algorithm>
#include <cmath>

#include <QWidget>

namespace brindmoor {

// With width 100, spacing 10 and children 40x20, 50x30 and 30x20, the origins are (0,0), (50,0)
// and (0,40), and the size is 100x60.
FlowRow::Placement FlowRow::wrap(const std::vector<QSizeF>& sizes, double width, double spacing) {
    Placement out;
    double x = 0, y = 0, rowHeight = 0, total = 0;
    for (const QSizeF& s : sizes) {
        // The test for x > 0 keeps a child wider than the row from leaving an empty row above it;
        // the total width then exceeds `width`.
        if (x > 0 && x + s.width() > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins.emplace_back(x, y);
        rowHeight = std::max(rowHeight, s.height());
        total = std::max(total, x + s.width());
        x += s.width() + spacing;
    }
    out.size = sizes.empty() ? QSizeF(0, 0) : QSizeF(total, y + rowHeight);
    return out;
}

FlowRow::FlowRow(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow() {
    // The layout owns its items, but not one handed out by takeAt, which belongs to the caller.
    for (QLayoutItem* item : items_) delete item;
}

void FlowRow::addItem(QLayoutItem* item) { items_.push_back(item); }

int FlowRow::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* FlowRow::itemAt(int index) const {
    // Code that walks a layout stops at the first null, so an index past the end must give null.
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

QLayoutItem* FlowRow::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<QSizeF> FlowRow::childSizes() const {
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;  // hidden children take no room
        sizes.emplace_back(item->sizeHint());
    }
    return sizes;
}

int FlowRow::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const Placement p = wrap(childSizes(), width - m.left() - m.right(), spacing_);
    return static_cast<int>(std::ceil(p.size.height())) + m.top() + m.bottom();
}

QSize FlowRow::sizeHint() const {
    const QMargins m = contentsMargins();
    // With no limit on the width nothing wraps, so the preferred size is a single row.
    const Placement p = wrap(childSizes(), std::numeric_limits<double>::infinity(), spacing_);
    return QSize(static_cast<int>(std::ceil(p.size.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(p.size.height())) + m.top() + m.bottom());
}

QSize FlowRow::minimumSize() const {
    // As narrow as the widest child, at the height of that width.
    const QMargins m = contentsMargins();
    double widest = 0;
    for (const QSizeF& s : childSizes()) widest = std::max(widest, s.width());
    const int w = static_cast<int>(std::ceil(widest)) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Placement p = wrap(childSizes(), inner.width(), spacing_);
    // Counts shown children only, since `origins` has no entry for an empty item; the skip below
    // must match the one in childSizes.
    size_t k = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QPointF o = p.origins[k++];
        item->setGeometry(QRect(QPoint(inner.left() + static_cast<int>(o.x()), inner.top() + static_cast<int>(o.y())),
                                item->sizeHint()));
    }
}

}  // namespace brindmoor
