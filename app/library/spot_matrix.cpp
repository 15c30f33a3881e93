#include "app/library/spot_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/library/range_thumb.hpp"
#include "app/theme/theme.hpp"
#include "app/views/range_size_text.hpp"

namespace brindmoor {

std::vector<int> SpotMatrix::rows(SpotAction action, int n) {
    if (action == SpotAction::open) return {-1};
    std::vector<int> out;
    const int first = action == SpotAction::vsThreeBet ? 0 : 1;
    for (int i = first; i < first + n - 1; ++i) out.push_back(i);
    return out;
}

std::vector<int> SpotMatrix::columns(SpotAction action, int n) {
    std::vector<int> out;
    const int first = action == SpotAction::vsThreeBet ? 1 : 0;
    for (int i = first; i < first + n - 1; ++i) out.push_back(i);
    return out;
}

std::optional<Spot> SpotMatrix::spotAt(SpotAction action, const std::vector<std::string>& positions, int row,
                                       int column) {
    const int n = static_cast<int>(positions.size());
    const auto at = [&](int i) { return positions[static_cast<size_t>(i)]; };
    if (column < 0 || column >= n) return std::nullopt;
    if (action == SpotAction::open) return Spot{SpotAction::open, at(column), std::nullopt};
    if (row < 0 || row >= n) return std::nullopt;
    const bool isSpot = action == SpotAction::vsThreeBet ? row < column : column < row;
    if (!isSpot) return std::nullopt;
    return Spot{action, at(row), at(column)};
}

int SpotMatrix::cellSize(double labelWidth, double height, int rowCount, int columnCount) {
    const double w = std::floor((widthBudget - labelWidth) / std::max(1, columnCount)) - spacing;
    const double h = std::floor((height - headerHeight) / std::max(1, rowCount)) - spacing;
    return static_cast<int>(std::clamp(std::min(w, h), 18.0, 40.0));
}

std::string SpotMatrix::originWord(const SavedRange& saved) {
    if (saved.origin() == RangeOrigin::starter) return "starter";
    return saved.replacesStarter() ? "yours, in place of the starter" : "yours";
}

std::string SpotMatrix::hoverText(const SavedRange& saved) {
    const auto& w = saved.range().weights;
    return saved.name() + " \u00B7 " + originWord(saved) + " \u00B7 " +
           rangeShareText(std::accumulate(w.begin(), w.end(), 0.0)) + " \u00B7 click to load";
}

std::string SpotMatrix::emptyHoverText(const Spot& spot, const std::string& playerName) {
    return spot.name() + " is empty \u00B7 click to save " + playerName + "'s range here";
}

SpotMatrix::SpotMatrix(Actions actions, double labelWidth, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), labelWidth_(labelWidth) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SpotMatrix::set(const RangePack& pack, SpotAction action, const QColor& color, const std::string& playerName,
                     double height) {
    action_ = action;
    positions_ = pack.positions;
    color_ = color;
    playerName_ = playerName;
    const int n = static_cast<int>(positions_.size());
    rows_ = rows(action, n);
    columns_ = columns(action, n);
    side_ = cellSize(labelWidth_, height, rowCount(), columnCount());

    // The first range of the pack at each spot of the page, found by position indices,
    // so that the lookup costs the same whatever the number of positions.
    std::unordered_map<std::string, int> indexOf;
    for (int i = 0; i < n; ++i) indexOf.try_emplace(positions_[static_cast<size_t>(i)], i);
    std::unordered_map<long long, const SavedRange*> first;
    for (const SavedRange& r : pack.ranges) {
        if (!r.spot() || r.spot()->action != action) continue;
        const auto hero = indexOf.find(r.spot()->hero);
        if (hero == indexOf.end()) continue;
        int villain = -1;
        if (r.spot()->villain) {
            const auto v = indexOf.find(*r.spot()->villain);
            if (v == indexOf.end()) continue;
            villain = v->second;
        }
        first.try_emplace(static_cast<long long>(hero->second) * (n + 1) + (villain + 1), &r);
    }
    shown_.clear();
    cells_.assign(rows_.size() * columns_.size(), -1);
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (!isSpot(static_cast<int>(r), static_cast<int>(c))) continue;
            const int hero = action == SpotAction::open ? columns_[c] : rows_[r];
            const int villain = action == SpotAction::open ? -1 : columns_[c];
            const auto found = first.find(static_cast<long long>(hero) * (n + 1) + (villain + 1));
            if (found == first.end()) continue;
            cells_[r * columns_.size() + c] = static_cast<int>(shown_.size());
            shown_.push_back(*found->second);
        }
    }
    updateGeometry();
    resize(sizeHint());
    update();
}

bool SpotMatrix::isSpot(int row, int column) const {
    if (action_ == SpotAction::open) return true;
    const int r = rows_[static_cast<size_t>(row)], c = columns_[static_cast<size_t>(column)];
    return action_ == SpotAction::vsThreeBet ? r < c : c < r;
}

QRect SpotMatrix::cellRect(int row, int column) const {
    const int x = static_cast<int>(labelWidth_ + spacing) + column * (side_ + static_cast<int>(spacing));
    const int y = static_cast<int>(headerHeight + spacing) + row * (side_ + static_cast<int>(spacing));
    return {x, y, side_, side_};
}

std::optional<std::pair<int, int>> SpotMatrix::cellAt(QPointF point) const {
    const double pitch = side_ + spacing;
    const double x = point.x() - (labelWidth_ + spacing), y = point.y() - (headerHeight + spacing);
    if (x < 0 || y < 0) return std::nullopt;
    const int column = static_cast<int>(x / pitch), row = static_cast<int>(y / pitch);
    if (column >= columnCount() || row >= rowCount()) return std::nullopt;
    if (x - column * pitch >= side_ || y - row * pitch >= side_) return std::nullopt;
    return std::pair{row, column};
}

std::optional<Spot> SpotMatrix::spot(int row, int column) const {
    const int r = rows_[static_cast<size_t>(row)], c = columns_[static_cast<size_t>(column)];
    return spotAt(action_, positions_, r, c);
}

const SavedRange* SpotMatrix::range(int row, int column) const {
    const int index = cells_[static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column)];
    return index < 0 ? nullptr : &shown_[static_cast<size_t>(index)];
}

std::optional<std::string> SpotMatrix::accessibleText(int row, int column) const {
    if (!isSpot(row, column)) return std::nullopt;
    if (const SavedRange* saved = range(row, column)) return saved->name() + ", " + originWord(*saved);
    return spot(row, column)->name() + ", empty";
}

QSize SpotMatrix::sizeHint() const {
    const int pitch = side_ + static_cast<int>(spacing);
    return {static_cast<int>(labelWidth_) + columnCount() * pitch, static_cast<int>(headerHeight) + rowCount() * pitch};
}

QSize SpotMatrix::minimumSizeHint() const { return sizeHint(); }

void SpotMatrix::drawLabel(QPainter& painter, const QRectF& frame, const QString& text, double fontSize, bool shrink,
                           Qt::Alignment alignment) const {
    QFont font = Theme::font(fontSize);
    if (shrink) {
        // Shrinks to no less than 0.6 of its size before it is cut.
        const double natural = QFontMetricsF(font).horizontalAdvance(text);
        if (natural > frame.width() && natural > 0) {
            QFont smaller = font;
            smaller.setPointSizeF(-1);
            smaller.setPixelSize(std::max(1, static_cast<int>(std::floor(fontSize * std::max(0.6, frame.width() / natural)))));
            font = smaller;
        }
    }
    painter.setFont(font);
    painter.drawText(frame, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width()));
}

void SpotMatrix::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    painter.setPen(Theme::textDim);
    for (int c = 0; c < columnCount(); ++c) {
        const QRect r = cellRect(0, c);
        const QRectF frame(r.left(), 0, side_, headerHeight);
        if (!frame.intersects(exposed)) continue;
        drawLabel(painter, frame, QString::fromStdString(positions_[static_cast<size_t>(columns_[static_cast<size_t>(c)])]), 10,
                  true, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    const QColor plus = Theme::faded(Theme::textDim, 0.6);
    for (int row = 0; row < rowCount(); ++row) {
        const QRect first = cellRect(row, 0);
        if (first.bottom() < exposed.top() || first.top() > exposed.bottom()) continue;
        painter.setPen(Theme::textDim);
        const int index = rows_[static_cast<size_t>(row)];
        drawLabel(painter, QRectF(0, first.top(), labelWidth_, side_),
                  index < 0 ? QStringLiteral("Open") : QString::fromStdString(positions_[static_cast<size_t>(index)]), 11,
                  false, Qt::AlignLeft | Qt::AlignVCenter);
        for (int column = 0; column < columnCount(); ++column) {
            const QRect r = cellRect(row, column);
            if (!r.intersects(exposed)) continue;
            const QRectF square(r);
            if (!isSpot(row, column)) {
                QPainterPath path;
                path.addRoundedRect(square, 3, 3);
                painter.fillPath(path, Theme::white(0.025));
            } else if (const SavedRange* saved = range(row, column)) {
                RangeThumb::paint(painter, square, saved->cells(), color_, saved->origin() == RangeOrigin::mine);
            } else {
                painter.setPen(QPen(Theme::border, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                painter.setPen(QPen(plus, 1.2));
                const QPointF m = square.center();
                constexpr double arm = 3.5;
                painter.drawLine(QPointF(m.x() - arm, m.y()), QPointF(m.x() + arm, m.y()));
                painter.drawLine(QPointF(m.x(), m.y() - arm), QPointF(m.x(), m.y() + arm));
            }
        }
    }
}

void SpotMatrix::hoverAt(std::optional<std::pair<int, int>> place) {
    if (place && !isSpot(place->first, place->second)) place.reset();  // blank squares have no hover
    if (place == hovered_) return;
    hovered_ = place;
    setCursor(place ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!actions_.hover) return;
    if (!place) {
        actions_.hover(std::nullopt);
        return;
    }
    const SavedRange* saved = range(place->first, place->second);
    actions_.hover(saved ? hoverText(*saved) : emptyHoverText(*spot(place->first, place->second), playerName_));
}

void SpotMatrix::mouseMoveEvent(QMouseEvent* event) { hoverAt(cellAt(event->position())); }

void SpotMatrix::leaveEvent(QEvent*) { hoverAt(std::nullopt); }

void SpotMatrix::mousePressEvent(QMouseEvent* event) {
    pressed_.reset();
    if (event->button() == Qt::LeftButton) pressed_ = cellAt(event->position());
}

void SpotMatrix::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto place = cellAt(event->position());
    const bool same = place && place == pressed_;
    pressed_.reset();
    if (!same) return;
    if (!isSpot(place->first, place->second)) return;
    // Copies: an action may change what the matrix shows.
    if (const SavedRange* saved = range(place->first, place->second)) {
        const SavedRange target = *saved;
        actions_.range(SavedRangeMenu::Act::load, target);
    } else if (actions_.empty) {
        actions_.empty(*spot(place->first, place->second));
    }
}

void SpotMatrix::contextMenuEvent(QContextMenuEvent* event) {
    const auto place = cellAt(event->pos());
    if (!place) return;
    const SavedRange* saved = range(place->first, place->second);
    if (!saved) return;
    SavedRangeMenu::exec(*saved, playerName_, actions_.range, event->globalPos(), this);
}

}  // namespace brindmoor
