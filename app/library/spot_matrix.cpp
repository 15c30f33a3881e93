/*
 * Draws one page of spots as a grid and turns pointer, menu and screen reader input on its cells
 * into calls of the owner's actions. set() derives the state the rest reads: the position index
 * behind each row and column, the cell side, and the ranges with the map from cell key to range.
 * The static helpers rows(), columns() and spotAt() work in position indices, while most members
 * work in places of the grid, and spot() converts between the two. Pointer handlers store the last
 * place in pointer_ and go through rehover() to hoverAt(), which reports changed text. A mouse
 * click and a screen reader's press both end in activate().
 */
#include "app/library/spot_matrix.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include "app/library/range_thumb.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "app/views/pointer_place.hpp"
#include "app/views/range_size_text.hpp"

namespace brindmoor {

// For six positions, call and threeBet give rows 1 to 5 and vsThreeBet gives 0 to 4: a row is the
// hero, and a position that could pair with no column is left out. With no positions the list is
// empty, except on the open page, which keeps its single row.
std::vector<int> SpotMatrix::rows(SpotAction action, int n) {
    if (action == SpotAction::open) return {-1};
    std::vector<int> out;
    const int first = action == SpotAction::vsThreeBet ? 0 : 1;
    for (int i = first; i < first + n - 1; ++i) out.push_back(i);
    return out;
}

// The counterpart of rows(): for six positions vsThreeBet gives 1 to 5, and the other actions give
// 0 to 4. The open page therefore has no column for the last position.
std::vector<int> SpotMatrix::columns(SpotAction action, int n) {
    std::vector<int> out;
    const int first = action == SpotAction::vsThreeBet ? 1 : 0;
    for (int i = first; i < first + n - 1; ++i) out.push_back(i);
    return out;
}

// The row gives the hero and the column the villain, except on the open page, where the column is
// the hero. With row 3 and column 1, call yields a spot and vsThreeBet yields none, because there
// the hero must come before the villain in the list.
std::optional<Spot> SpotMatrix::spotAt(SpotAction action, const std::vector<std::string>& positions, int row,
                                       int column) {
    const int n = static_cast<int>(positions.size());
    const auto at = [&](int i) { return positions[static_cast<size_t>(i)]; };
    // The column is checked before the open case and the row after it, because the open page's row
    // index is -1 and would fail the row check.
    if (column < 0 || column >= n) return std::nullopt;
    if (action == SpotAction::open) return Spot{SpotAction::open, at(column), std::nullopt};
    if (row < 0 || row >= n) return std::nullopt;
    const bool isSpot = action == SpotAction::vsThreeBet ? row < column : column < row;
    if (!isSpot) return std::nullopt;
    return Spot{action, at(row), at(column)};
}

// The smaller of the side that fits the width and the side that fits the height. With labels 40
// wide, a height of 200 and five rows and columns, the width allows 290 / 5 - 4 = 54 and the
// height floor(188 / 5) - 4 = 33, so the side is 33. When the lower limit of 18 applies, the grid
// can outgrow the room given.
int SpotMatrix::cellSize(double labelWidth, double height, int rowCount, int columnCount) {
    // A page may have no rows or columns; the max keeps the divisor at 1 then.
    const double w = std::floor((widthBudget - labelWidth) / std::max(1, columnCount)) - spacing;
    const double h = std::floor((height - headerHeight) / std::max(1, rowCount)) - spacing;
    return static_cast<int>(std::clamp(std::min(w, h), 18.0, 40.0));
}

// The starter check comes first, so replacesStarter() is consulted just for ranges of another
// origin.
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

// A text 50 wide in a room of 40 takes a label of size 10 down to 8; one 100 wide would need 4 but
// stops at 6. The lower bound is rounded up, so size 11 stops at 7 and not at 6, which would be
// under the allowed share.
int SpotMatrix::labelPixelSize(double size, double natural, double room) {
    const double scale = natural > room && natural > 0 ? std::max(smallestLabelScale, room / natural) : 1.0;
    return std::max(static_cast<int>(std::ceil(size * smallestLabelScale)), static_cast<int>(std::floor(size * scale)));
}

namespace {

// One spot cell as screen readers see it: a button named by the cell's accessible
// text whose press does what a click does. It stands for a place of the grid and
// reads the matrix at every question, so it follows the matrix's changes.
class SpotCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SpotCellAccessible(SpotMatrix* matrix, int row, int column) : matrix_(matrix), row_(row), column_(column) {}

    int row() const { return row_; }
    int column() const { return column_; }

    // The grid may have shrunk, changed its action or been destroyed since this interface was
    // made, so the methods that read the cell's place check this first. The QPointer turns null
    // when the matrix is destroyed.
    bool isValid() const override {
        return matrix_ && row_ < matrix_->rowCount() && column_ < matrix_->columnCount() &&
               matrix_->isSpot(row_, column_);
    }
    // A cell is painted and has no QObject of its own, so Qt reaches it through its parent
    // interface and its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return matrix_ ? matrix_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(matrix_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return QString::fromStdString(matrix_->accessibleText(row_, column_).value_or(std::string()));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = matrix_->cellRect(row_, column_);
        return {matrix_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !matrix_->isVisible();
        // visibleRegion() leaves out what the parent widgets clip, so a cell scrolled out of view
        // is reported as offscreen while the matrix itself is still visible.
        s.offscreen = !matrix_->visibleRegion().intersects(matrix_->cellRect(row_, column_));
        return s;
    }
    // Qt asks here for optional interfaces; without this answer the press action would not be
    // found. The cast matters because the action interface is a second base class, at another
    // address than the first.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) matrix_->activate(row_, column_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SpotMatrix> matrix_;
    int row_, column_;
};

// The matrix for screen readers: its children are the spot cells in reading order,
// made when first asked for and kept until the matrix goes.
class SpotMatrixAccessible : public QAccessibleWidget {
public:
    explicit SpotMatrixAccessible(SpotMatrix* matrix) : QAccessibleWidget(matrix, QAccessible::Grouping) {}
    // Registered interfaces belong to Qt's accessibility cache and not to this object, so they are
    // released by id here; otherwise they would stay registered after the matrix has gone.
    ~SpotMatrixAccessible() override {
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    }

    // The spot count is 64-bit because it grows with the square of the positions, while Qt takes
    // an int; the count is capped and not wrapped to a negative number.
    int childCount() const override {
        return static_cast<int>(std::min<std::int64_t>(matrix()->spotCount(), std::numeric_limits<int>::max()));
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const auto [row, column] = matrix()->spotPlace(index);
        return cell(row, column);
    }
    // The inverse of child(). An interface of another kind, a cell whose place is no longer a spot
    // and a cell of another matrix all give -1, as does an index beyond the capped child count.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* c = dynamic_cast<const SpotCellAccessible*>(child);
        if (!c || !c->isValid() || c->parent() != this) return -1;
        const auto index = matrix()->spotIndex(c->row(), c->column());
        return index && *index < childCount() ? static_cast<int>(*index) : -1;
    }
    // Screen readers ask in screen coordinates. Gaps, labels and blank squares have no child, in
    // line with the count, which leaves blank squares out.
    QAccessibleInterface* childAt(int x, int y) const override {
        const auto place = matrix()->cellAt(matrix()->mapFromGlobal(QPoint(x, y)));
        if (!place || !matrix()->isSpot(place->first, place->second)) return nullptr;
        return cell(place->first, place->second);
    }

private:
    SpotMatrix* matrix() const { return static_cast<SpotMatrix*>(widget()); }

    QAccessibleInterface* cell(int row, int column) const {
        const qint64 key = static_cast<qint64>(row) * matrix()->columnCount() + column;
        if (const auto found = cells_.constFind(key); found != cells_.constEnd())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*found)) return known;
        auto* made = new SpotCellAccessible(matrix(), row, column);
        // Registering hands the interface over to Qt's cache; the id kept here is what the
        // destructor needs to release it.
        cells_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QHash<qint64, QAccessible::Id> cells_;
};

// Qt calls the factory for objects of many classes; returning null leaves the others to the
// remaining factories.
QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    if (auto* matrix = qobject_cast<SpotMatrix*>(object)) return new SpotMatrixAccessible(matrix);
    return nullptr;
}

}  // namespace

SpotMatrix::SpotMatrix(Actions actions, double labelWidth, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), labelWidth_(labelWidth) {
    // A local static is initialized once, so the first matrix made installs the factory and later
    // ones skip it.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    // Without tracking, Qt sends move events only while a button is held, and the hover would not
    // follow a free pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Replaces the page as a whole. The order matters: rows_ and columns_ must be set before the cell
// side is computed and before key() and isSpot() are used, since these read the counts. Pointers
// returned earlier by range() are no longer valid after this call.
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

    // The first range of the pack at each spot of the page, placed by the position
    // indices of its spot: the work follows the pack's ranges, not the page's cells.
    std::unordered_map<std::string_view, int> indexOf;
    // The keys are views into positions_, which must stay unchanged while the map is in use. If a
    // position is listed twice, its first index counts.
    for (int i = 0; i < n; ++i) indexOf.try_emplace(positions_[static_cast<size_t>(i)], i);
    shown_.clear();
    cells_.clear();
    for (const SavedRange& r : pack.ranges) {
        // Ranges without a spot, and those of another action, are not on this page; further down,
        // a hero or villain the pack does not list is skipped as well.
        if (!r.spot() || r.spot()->action != action) continue;
        const auto hero = indexOf.find(r.spot()->hero);
        if (hero == indexOf.end()) continue;
        int villain = -1;
        if (r.spot()->villain) {
            const auto v = indexOf.find(*r.spot()->villain);
            if (v == indexOf.end()) continue;
            villain = v->second;
        }
        // The row and column of the page that show this hero and villain.
        int row = 0, column = hero->second;
        // Undoes the offsets of rows() and columns(). For call, hero 3 against villain 1 lands in
        // row 2, column 1, as the rows start at position 1; for vsThreeBet, hero 1 against villain
        // 3 lands in row 1, column 2, as the columns start there.
        if (action == SpotAction::call || action == SpotAction::threeBet) {
            row = hero->second - 1;
            column = villain;
        } else if (action == SpotAction::vsThreeBet) {
            row = hero->second;
            column = villain - 1;
        }
        // Drops spots that have no cell: a call without a villain arrives with column -1, and an
        // open by the last position arrives one past the last column.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || !isSpot(row, column)) continue;
        // The first range at a spot wins: try_emplace leaves an existing entry alone, and the
        // range is then not stored. The index is read before the push, so it is the slot the new
        // range takes.
        if (cells_.try_emplace(key(row, column), shown_.size()).second) shown_.push_back(r);
    }
    updateGeometry();
    resize(sizeHint());
    update();
    // The pointer may be resting on a cell whose content has just changed, with no mouse event to
    // tell of it.
    rehover();
    // The children may have changed in number and content, so assistive tools are told to read
    // them again.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// In places of the grid, where the offsets of rows() and columns() turn the comparison in spotAt()
// into column <= row for call and threeBet and column >= row for vsThreeBet. These bounds and
// spotAt() must agree, as callers of spot() use its result unchecked once isSpot() holds.
int SpotMatrix::firstSpotColumn(int row) const { return action_ == SpotAction::vsThreeBet ? row : 0; }

int SpotMatrix::lastSpotColumn(int row) const {
    return action_ == SpotAction::call || action_ == SpotAction::threeBet ? std::min(row, columnCount() - 1)
                                                                          : columnCount() - 1;
}

// The number of spots in the rows above, as a closed form so that no loop over rows is needed.
// With five columns, row 3 of a call page starts at 3 * 4 / 2 = 6, and row 2 of a vsThreeBet page
// at 2 * 5 - 1 = 9, after rows of 5 and 4.
std::int64_t SpotMatrix::firstSpotIndex(int row) const {
    const std::int64_t r = row, m = columnCount();
    switch (action_) {
    case SpotAction::open: return 0;
    case SpotAction::call:
    case SpotAction::threeBet: return r * (r + 1) / 2;      // row r holds r + 1 spots
    case SpotAction::vsThreeBet: return r * m - r * (r - 1) / 2;  // row r holds m - r spots
    }
    return 0;
}

// Numbers the grid row by row. A key is tied to the current column count, which is why set()
// empties cells_ whenever it replaces the columns. The column must lie inside the grid: one past
// the end would give the key of the next row's first cell.
std::int64_t SpotMatrix::key(int row, int column) const {
    return static_cast<std::int64_t>(row) * columnCount() + column;
}

bool SpotMatrix::isSpot(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= firstSpotColumn(row) && column <= lastSpotColumn(row);
}

// The spots before the last row plus those in it: for six positions a call page has 10 + 5 = 15
// and a vsThreeBet page 14 + 1 = 15.
std::int64_t SpotMatrix::spotCount() const {
    if (rowCount() == 0 || columnCount() == 0) return 0;
    const int last = rowCount() - 1;
    return firstSpotIndex(last) + (lastSpotColumn(last) - firstSpotColumn(last) + 1);
}

// The index must be at least 0 and below spotCount(); it is not checked here. On a five-row call
// page the rows start at 0, 1, 3, 6 and 10, so index 7 falls in row 3, at column 7 - 6 = 1.
std::pair<int, int> SpotMatrix::spotPlace(std::int64_t index) const {
    // The last row whose first spot comes at or before the index.
    int low = 0, high = rowCount() - 1;
    while (low < high) {
        // Rounded up, so that low = middle moves forward when just two rows are left; rounded
        // down, the loop would not end.
        const int middle = low + (high - low + 1) / 2;
        if (firstSpotIndex(middle) <= index) low = middle;
        else high = middle - 1;
    }
    return {low, firstSpotColumn(low) + static_cast<int>(index - firstSpotIndex(low))};
}

std::optional<std::int64_t> SpotMatrix::spotIndex(int row, int column) const {
    if (!isSpot(row, column)) return std::nullopt;
    return firstSpotIndex(row) + (column - firstSpotColumn(row));
}

QRect SpotMatrix::cellRect(int row, int column) const {
    const int x = static_cast<int>(labelWidth_ + spacing) + column * (side_ + static_cast<int>(spacing));
    const int y = static_cast<int>(headerHeight + spacing) + row * (side_ + static_cast<int>(spacing));
    return {x, y, side_, side_};
}

// With labels 40 wide and a side of 33, the cells start at x = 44 and repeat every 37. A point at
// x = 120 is 76 in, so column 2; at x = 115 it is 71 in, which is 34 into column 1 and therefore
// in the gap.
std::optional<std::pair<int, int>> SpotMatrix::cellAt(QPointF point) const {
    const double pitch = side_ + spacing;
    const double x = point.x() - (labelWidth_ + spacing), y = point.y() - (headerHeight + spacing);
    if (x < 0 || y < 0) return std::nullopt;
    const double column = std::floor(x / pitch), row = std::floor(y / pitch);
    // Compared while still doubles, so a point far outside is rejected before the cast to int
    // could overflow.
    if (column >= columnCount() || row >= rowCount()) return std::nullopt;
    if (x - column * pitch >= side_ || y - row * pitch >= side_) return std::nullopt;
    return std::pair{static_cast<int>(row), static_cast<int>(column)};
}

// Row and column must lie inside the grid, as they index the vectors unchecked. A blank square
// gives none.
std::optional<Spot> SpotMatrix::spot(int row, int column) const {
    const int r = rows_[static_cast<size_t>(row)], c = columns_[static_cast<size_t>(column)];
    return spotAt(action_, positions_, r, c);
}

// The pointer leads into shown_ and holds until the next set(); code that calls out to an action
// must not count on it afterwards. Blank squares give null too, since set() stores nothing for
// them.
const SavedRange* SpotMatrix::range(int row, int column) const {
    const auto found = cells_.find(key(row, column));
    return found == cells_.end() ? nullptr : &shown_[found->second];
}

std::optional<std::string> SpotMatrix::accessibleText(int row, int column) const {
    if (!isSpot(row, column)) return std::nullopt;
    if (const SavedRange* saved = range(row, column)) return saved->name() + ", " + originWord(*saved);
    return spot(row, column)->name() + ", empty";
}

// A place outside the grid or on a blank square does nothing, so callers can pass what cellAt()
// found without a check. Nothing of the matrix is read after the action returns.
void SpotMatrix::activate(int row, int column) {
    if (!isSpot(row, column)) return;
    // Copies: an action may change what the matrix shows.
    if (const SavedRange* saved = range(row, column)) {
        const SavedRange target = *saved;
        actions_.range(SavedRangeMenu::Act::load, target);
    } else if (actions_.empty) {
        actions_.empty(*spot(row, column));
    }
}

QSize SpotMatrix::sizeHint() const {
    const int pitch = side_ + static_cast<int>(spacing);
    // The last column ends at its cells' right edge, beyond which the dot of a user's
    // range reaches.
    const int overhang = static_cast<int>(std::ceil(RangeThumb::dotOverhang));
    return {static_cast<int>(labelWidth_) + columnCount() * pitch + overhang,
            static_cast<int>(headerHeight) + rowCount() * pitch};
}

// The hint is also the minimum, since the cells have a fixed side and a smaller widget would cut
// the grid off.
QSize SpotMatrix::minimumSizeHint() const { return sizeHint(); }

SpotMatrix::Label SpotMatrix::columnLabel(int column) const {
    return {QRectF(cellRect(0, column).left(), 0, side_, headerHeight),
            QString::fromStdString(positions_[static_cast<size_t>(columns_[static_cast<size_t>(column)])]), 10, true,
            Qt::AlignHCenter | Qt::AlignVCenter};
}

SpotMatrix::Label SpotMatrix::rowLabel(int row) const {
    const int index = rows_[static_cast<size_t>(row)];
    return {QRectF(0, cellRect(row, 0).top(), labelWidth_, side_),
            index < 0 ? QStringLiteral("Open") : QString::fromStdString(positions_[static_cast<size_t>(index)]), 11,
            false, Qt::AlignLeft | Qt::AlignVCenter};
}

// Each branch computes one candidate from the pitch and then tests its frame, which rules out the
// gaps between labels and points outside the widget.
std::optional<SpotMatrix::Label> SpotMatrix::labelAt(QPointF point) const {
    const double pitch = side_ + spacing;
    if (point.y() < headerHeight && point.x() >= labelWidth_ + spacing) {
        const int column = static_cast<int>(std::floor((point.x() - labelWidth_ - spacing) / pitch));
        if (column < columnCount() && columnLabel(column).frame.contains(point)) return columnLabel(column);
    } else if (point.x() < labelWidth_ && point.y() >= headerHeight + spacing) {
        const int row = static_cast<int>(std::floor((point.y() - headerHeight - spacing) / pitch));
        if (row < rowCount() && rowLabel(row).frame.contains(point)) return rowLabel(row);
    }
    return std::nullopt;
}

// Painting and the tooltip share this, so the tooltip's test for a cut name matches what was
// drawn. The font is an output: whatever is passed in is overwritten with the one to draw in.
QString SpotMatrix::shownName(const Label& label, QFont& font) {
    font = Theme::font(label.fontSize);
    // Only the start of a name that can show is measured: as much as the frame holds at
    // the smallest size a label shrinks to, whole letters with their first marks.
    QFont smallest = font;
    // A natural width of 1 in a room of 0 forces the smallest scale, so this yields the lower size
    // limit: 6 for a size of 10, 7 for 11.
    smallest.setPixelSize(labelPixelSize(label.fontSize, 1, 0));
    const AsWritten::Start start = AsWritten::lineStart(label.name, smallest, label.frame.width());
    if (label.shrink) {
        const double natural = QFontMetricsF(font).horizontalAdvance(AsWritten::drawable(start.text));
        const int pixels = labelPixelSize(label.fontSize, natural, label.frame.width());
        if (pixels != static_cast<int>(label.fontSize)) font.setPixelSize(pixels);
    }
    return AsWritten::elided(start.text, font, label.frame.width(), start.cut);
}

void SpotMatrix::drawLabel(QPainter& painter, const Label& label) {
    QFont font;
    const QString shown = shownName(label, font);
    // Inside its frame: marks stacked on a letter would stand on the label above.
    painter.save();
    painter.setClipRect(label.frame, Qt::IntersectClip);
    painter.setFont(font);
    painter.drawText(label.frame, label.alignment, AsWritten::drawable(shown));
    painter.restore();
}

void SpotMatrix::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // Only the rows and columns in the exposed part are drawn.
    const int pitch = side_ + static_cast<int>(spacing);
    // Turns an exposed span of pixels into a first and last index. With a pitch of 37 and an
    // origin of 44, pixels 100 to 200 give 1 to 4. A span well before the cells gives a last index
    // of -1, so the loops over it do not run. A gap counts with the cell before it.
    const auto visible = [pitch](int from, int to, int origin, int count) {
        const int first = std::max(0, (from - origin) / pitch);
        const int last = std::min(count - 1, std::max(-1, (to - origin) / pitch));
        return std::pair{first, last};
    };
    const auto [firstColumn, lastColumn] =
        visible(exposed.left(), exposed.right(), static_cast<int>(labelWidth_ + spacing), columnCount());
    const auto [firstRow, lastRow] =
        visible(exposed.top(), exposed.bottom(), static_cast<int>(headerHeight + spacing), rowCount());

    painter.setPen(Theme::textDim);
    if (exposed.top() < headerHeight) {
        for (int c = firstColumn; c <= lastColumn; ++c) drawLabel(painter, columnLabel(c));
    }
    const QColor plus = Theme::faded(Theme::textDim, 0.6);
    for (int row = firstRow; row <= lastRow; ++row) {
        // Set again for each row, because an empty cell leaves the pen of its plus behind and the
        // next row label would be drawn with it.
        painter.setPen(Theme::textDim);
        if (exposed.left() < labelWidth_) drawLabel(painter, rowLabel(row));
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRectF square(cellRect(row, column));
            if (!isSpot(row, column)) {
                QPainterPath path;
                path.addRoundedRect(square, 3, 3);
                painter.fillPath(path, Theme::white(0.025));
            } else if (const SavedRange* saved = range(row, column)) {
                RangeThumb::paint(painter, square, saved->cells(), color_, saved->origin() == RangeOrigin::mine);
            } else {
                painter.setPen(QPen(Theme::border, 1));
                painter.setBrush(Qt::NoBrush);
                // Moved in by half a pixel so that the one-pixel frame falls on whole pixels and
                // stays inside the cell.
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

// Handles the place and the text separately: the cursor changes with the place, while the owner
// hears of a change in the text, also when the pointer has not moved. Leaving the cells gives no
// text, which is reported once.
void SpotMatrix::hoverAt(std::optional<std::pair<int, int>> place) {
    if (place && !isSpot(place->first, place->second)) place.reset();  // blank squares have no hover
    if (place != hovered_) {
        hovered_ = place;
        setCursor(place ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // The text follows the cell's content, which may have changed under the pointer.
    std::optional<std::string> text;
    if (place) {
        const SavedRange* saved = range(place->first, place->second);
        text = saved ? hoverText(*saved) : emptyHoverText(*spot(place->first, place->second), playerName_);
    }
    if (text == hoverText_) return;
    // Stored before the call, so a callback that leads back here with the same text stops at the
    // comparison above. The callback gets the local copy, which such a call cannot change.
    hoverText_ = text;
    if (actions_.hover) actions_.hover(text);
}

void SpotMatrix::rehover() { hoverAt(pointer_ ? cellAt(*pointer_) : std::nullopt); }

bool SpotMatrix::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A position's name cut in its label is read whole on hover.
        const auto* help = static_cast<QHelpEvent*>(event);
        const auto label = labelAt(help->pos());
        QFont font;
        if (label && shownName(*label, font) != label->name) {
            // The label's frame is passed along so that Qt hides the tip once the pointer leaves
            // that label.
            QToolTip::showText(help->globalPos(),
                               AsWritten::toolTip(label->name, AsWritten::tipScreen(this, help->globalPos())), this,
                               label->frame.toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // A box over the window hides the pointer from the matrix: the hover follows the
    // pointer again once the box has gone.
    followPointerAcrossModal(*this, *event, [this](std::optional<QPoint> at) {
        pointer_ = at ? std::optional<QPointF>(*at) : std::nullopt;
        rehover();
    });
    // The base class passes events on to the handlers below, so types other than the tooltip have
    // to reach it.
    return QWidget::event(event);
}

// Entering counts as a move: the pointer can come to rest on a cell without a further move event.
void SpotMatrix::enterEvent(QEnterEvent* event) {
    pointer_ = event->position();
    rehover();
}

void SpotMatrix::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position();
    rehover();
}

void SpotMatrix::leaveEvent(QEvent*) {
    pointer_.reset();
    rehover();
}

void SpotMatrix::mousePressEvent(QMouseEvent* event) {
    // Cleared for any button, so pressing another one while the left is held calls off the click.
    pressed_.reset();
    if (event->button() == Qt::LeftButton) pressed_ = cellAt(event->position());
}

void SpotMatrix::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto place = cellAt(event->position());
    // A click needs press and release on the same cell. The first test is needed because two empty
    // places compare equal, which would make a press and release in the gaps count.
    const bool same = place && place == pressed_;
    // Cleared before activate(), whose action may rebuild the page or open a window.
    pressed_.reset();
    if (same) activate(place->first, place->second);
}

// The menu exists for saved ranges; on gaps, blank squares and empty spots nothing opens.
void SpotMatrix::contextMenuEvent(QContextMenuEvent* event) {
    const auto place = cellAt(event->pos());
    if (!place) return;
    const SavedRange* saved = range(place->first, place->second);
    if (!saved) return;
    // The chosen action may destroy this widget before exec() returns; the pointer then reads null
    // and no member is touched.
    const QPointer<SpotMatrix> self(this);
    SavedRangeMenu::exec(*saved, playerName_, actions_.range, event->globalPos(), this);
    if (!self) return;
    // The menu had the pointer: the hover takes up the pointer where it is now, or
    // clears when it is no longer over the matrix.
    const auto at = pointerPlace(*this);
    pointer_ = at ? std::optional<QPointF>(*at) : std::nullopt;
    rehover();
}

}  // namespace brindmoor
