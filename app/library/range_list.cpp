/*
 * Shows saved ranges as painted rows in a Qt list view: a model holds the shared ranges, the
 * indices to show and a cache of row texts, and a delegate paints rows from it. New content goes
 * through set into the model, which resets the view only when the rows differ, and then the hover
 * is worked out again. Pointer moves, leaving, scrolling and the menu's closing meet in hoverAt,
 * whose result the delegate reads back while painting. Clicks and keys meet in load, which hands a
 * copy of the range to the actions.
 */
#include "app/library/range_list.hpp"

#include <algorithm>
#include <unordered_map>

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "app/library/range_row.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "app/views/pointer_place.hpp"

namespace brindmoor {

// The ranges of the list and what their rows show. A row's texts are worked out the
// first time the row is drawn or asked for, and kept until the rows change.
class RangeListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Each entry of rows must be an index into ranges, as nothing checks it here; a null ranges
    // counts as an empty list, so rows must then be empty too.
    void set(std::shared_ptr<const std::vector<SavedRange>> ranges, std::vector<size_t> rows, const QColor& color,
             bool showPack) {
        if (!ranges) ranges = std::make_shared<const std::vector<SavedRange>>();
        const auto same = [&](size_t i) {
            const SavedRange& a = (*ranges)[rows[i]];
            // This reads the old content, so the comparison has to be finished before install()
            // replaces it.
            const SavedRange& b = saved(static_cast<int>(i));
            return &a == &b || (a.pack() == b.pack() && a.name() == b.name());
        };
        // The sizes are compared first because same(i) indexes the old rows: with 2 old rows and 3
        // new ones the loop does not run at all.
        bool sameRows = rows.size() == rows_.size();
        for (size_t i = 0; sameRows && i < rows.size(); ++i) sameRows = same(i);
        // The arguments are moved from here, so this runs once, and same() must not be called
        // after it.
        const auto install = [&] {
            ranges_ = std::move(ranges);
            rows_ = std::move(rows);
            // The cache is keyed by row number and its subtitles depend on showPack, so it is
            // stale even when the same ranges stay in the same rows.
            texts_.clear();
            color_ = color;
            showPack_ = showPack;
        };
        if (!sameRows) {
            // A reset makes the view drop its current index. The data may change only between
            // these two calls.
            beginResetModel();
            install();
            endResetModel();
            return;
        }
        // The same rows again (the player or a range's content changed): the view keeps
        // its place and its current row.
        install();
        // An empty list has no first or last index to name. No roles are given, which tells the
        // view that everything about the rows may have changed.
        if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        switch (role) {
        case Qt::DisplayRole: return texts(index.row()).name;
        case Qt::AccessibleDescriptionRole: return texts(index.row()).subtitle + " \u00B7 " + texts(index.row()).share;
        default: return {};
        }
    }

    const SavedRange& saved(int row) const { return (*ranges_)[rows_[static_cast<size_t>(row)]]; }
    const QColor& color() const { return color_; }
    bool showPack() const { return showPack_; }

    // Fills the cache on first use, hence the mutable map. The reference holds while further rows
    // are added, since an unordered_map does not move its elements, but not beyond the next set().
    const RangeRow::Texts& texts(int row) const {
        auto found = texts_.find(row);
        if (found == texts_.end()) found = texts_.emplace(row, RangeRow::texts(saved(row), showPack_)).first;
        return found->second;
    }

private:
    std::shared_ptr<const std::vector<SavedRange>> ranges_ = std::make_shared<const std::vector<SavedRange>>();
    std::vector<size_t> rows_;
    mutable std::unordered_map<int, RangeRow::Texts> texts_;  // of the rows drawn so far
    QColor color_;
    bool showPack_ = false;
};

namespace {

// Draws the rows of a range list, a gap under each.
class RangeRowDelegate : public QStyledItemDelegate {
public:
    RangeRowDelegate(const RangeListModel& model, const RangeList& list, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // 38 + 2 = 40 px for each row, the same for all, as setUniformItemSizes requires.
        return {0, RangeRow::height + RangeRow::gap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QRectF rect(option.rect);
        // The item's rectangle includes the gap; cutting it to 38 px leaves the lowest 2 px
        // unpainted.
        rect.setHeight(RangeRow::height);
        const int row = index.row();
        RangeRow::paint(*painter, rect, model_.saved(row), model_.texts(row), model_.color(),
                        list_.hoveredRow() == row, option.state.testFlag(QStyle::State_HasFocus));
    }

private:
    const RangeListModel& model_;
    const RangeList& list_;
};

}  // namespace

// The model and the delegate are children of the list, which deletes them; the delegate keeps
// references to both the model and the list.
RangeList::RangeList(SavedRangeMenu::Actions actions, QWidget* parent)
    : QListView(parent), actions_(std::move(actions)), model_(new RangeListModel(this)) {
    setModel(model_);
    setItemDelegate(new RangeRowDelegate(*model_, *this, this));
    // The view may then measure one row and take the rest to be as high, which keeps long lists
    // quick to lay out.
    setUniformItemSizes(true);
    // There is still a current row without a selection: the keyboard works on currentIndex().
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so that the width left for the texts does not depend on how many rows there
    // are.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    // Focus comes by Tab and not by clicking, so loading with the mouse leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events would come only while a button is held, and no row would light
    // up.
    viewport()->setMouseTracking(true);
    Theme::clearBackground(this);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { load(index.row()); });
}

RangeList::~RangeList() = default;

void RangeList::set(std::shared_ptr<const std::vector<SavedRange>> ranges, std::vector<size_t> rows,
                    const QColor& color, bool showPack, const std::string& playerName) {
    playerName_ = playerName;
    model_->set(std::move(ranges), std::move(rows), color, showPack);
    // The pointer may rest while the rows change beneath it, so the row at its last place is
    // looked up again.
    rehover();
}

int RangeList::count() const { return model_->rowCount(); }
const SavedRange& RangeList::saved(int row) const { return model_->saved(row); }
QString RangeList::name(int row) const { return model_->texts(row).name; }
QString RangeList::subtitle(int row) const { return model_->texts(row).subtitle; }
QRect RangeList::rowRect(int row) const { return visualRect(model_->index(row)); }
std::optional<int> RangeList::hoveredRow() const { return hovered_; }

void RangeList::hoverAt(std::optional<QPoint> point) {
    // Kept even when the row stays the same, since rehover() starts from the latest point.
    pointer_ = point;
    std::optional<int> row;
    if (point)
        if (const QModelIndex index = indexAt(*point); index.isValid()) row = index.row();
    if (row == hovered_) return;
    // Only the row that goes dark and the one that lights up are repainted. A hovered row that no
    // longer exists has an empty rectangle, so nothing is repainted for it.
    for (const auto& r : {hovered_, row})
        if (r) viewport()->update(rowRect(*r));
    // update() only schedules a paint, so the delegate already sees this new value when it draws.
    hovered_ = row;
    viewport()->setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RangeList::rehover() { hoverAt(pointer_); }

void RangeList::mouseMoveEvent(QMouseEvent* event) {
    hoverAt(event->position().toPoint());
    QListView::mouseMoveEvent(event);
}

bool RangeList::viewportEvent(QEvent* event) {
    // This forgets the point as well, so a later scroll or set() does not light a row the pointer
    // has left.
    if (event->type() == QEvent::Leave) hoverAt(std::nullopt);
    // A box over the window hides the pointer from the rows: the row under it lights
    // up again once the box has gone.
    followPointerAcrossModal(*viewport(), *event, [this](std::optional<QPoint> at) { hoverAt(at); });
    if (event->type() == QEvent::ToolTip) {
        // Whom a click loads into, after the name and subtitle the row cuts, if any.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (!index.isValid()) {
            QToolTip::hideText();
            return true;
        }
        const int row = index.row();
        QRectF rect(rowRect(row));
        // The same rectangle as the delegate paints into: the tooltip measures from it which texts
        // the row cuts.
        rect.setHeight(RangeRow::height);
        QToolTip::showText(help->globalPos(),
                           RangeRow::toolTip(rect, saved(row), model_->texts(row), model_->showPack(),
                                             QString::fromStdString("Click to load into " + playerName_),
                                             AsWritten::tipScreen(viewport(), help->globalPos())),
                           viewport(), rowRect(row));
        return true;
    }
    return QListView::viewportEvent(event);
}

void RangeList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    rehover();  // another row now lies under a resting pointer
}

void RangeList::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu is the current row's, opened over it.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A keyboard event's position says nothing about the current row, so that row is taken from
    // the view; with no row, no menu opens.
    const QModelIndex index = keyboard ? currentIndex() : indexAt(event->pos());
    if (!index.isValid()) return;
    const QPoint at = keyboard ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos();
    // The list may be destroyed while the menu is open; the pointer is then null and no member may
    // be touched.
    const QPointer<RangeList> self(this);
    SavedRangeMenu::exec(saved(index.row()), playerName_, actions_, at, this);
    if (!self) return;
    // The menu had the pointer: the row under it now lights up, if any.
    hoverAt(pointerPlace(*viewport()));
}

void RangeList::keyPressEvent(QKeyEvent* event) {
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Without a current row these keys go on to the view like any others.
    if (press && currentIndex().isValid()) {
        load(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void RangeList::load(int row) {
    if (row < 0 || row >= count()) return;
    const SavedRange target = saved(row);  // the load may change the list
    actions_(SavedRangeMenu::Act::load, target);
}

}  // namespace brindmoor
