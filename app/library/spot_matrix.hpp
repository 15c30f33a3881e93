#pragma once
// The matrix of one spot page of the Library tab: for one pack and one action, one
// cell for every pair of table positions, drawn as the saved range's thumbnail, an
// empty framed plus for a spot without a range, or a blank square for a pair that
// forms no spot of the action. A click loads a range or asks to save at an empty
// spot; a right click opens the range's menu; the pointer over a cell writes the hover
// text. The whole matrix is one painted widget that finds the cell under the pointer;
// it keeps only the cells that show a range and draws only the cells in view, so its
// memory and time follow the ranges and positions it shows, never the number of cells.
// For screen readers each spot cell is an accessible child of the matrix, named by its
// accessible text, whose press does what a click does.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QWidget>

#include "app/library/saved_range_menu.hpp"
#include "library/range_pack.hpp"

namespace brindmoor {

class SpotMatrix : public QWidget {
    Q_OBJECT

public:
    // The width the cell size is computed from, the row labels included.
    static constexpr double widthBudget = 330;
    static constexpr double headerHeight = 12;
    static constexpr double spacing = 4;

    // The position indices of the rows and of the columns of a page, for n positions.
    // The open page has one row (its index is not a position and is -1).
    static std::vector<int> rows(SpotAction action, int n);
    static std::vector<int> columns(SpotAction action, int n);
    // The spot of a cell (row and column are position indices), none for a blank one.
    static std::optional<Spot> spotAt(SpotAction action, const std::vector<std::string>& positions, int row,
                                      int column);
    // The side of every cell: from the width budget and the given height, 18 to 40.
    static int cellSize(double labelWidth, double height, int rowCount, int columnCount);
    // "starter", "yours, in place of the starter" or "yours".
    static std::string originWord(const SavedRange& saved);
    // "BTN open · starter · 25.0% · click to load".
    static std::string hoverText(const SavedRange& saved);
    // "BB call vs BTN is empty · click to save Player 1's range here".
    static std::string emptyHoverText(const Spot& spot, const std::string& playerName);
    // A header or row label is drawn at its size, or smaller to fit its frame, but never
    // below this share of its size (then it is cut).
    static constexpr double smallestLabelScale = 0.6;
    // The pixel size of a label of `size` whose text is `natural` wide in a frame of `room`.
    static int labelPixelSize(double size, double natural, double room);

    struct Actions {
        SavedRangeMenu::Actions range;               // load, replace, delete a saved range
        std::function<void(const Spot&)> empty;      // save at an empty spot
        std::function<void(const std::optional<std::string>&)> hover;  // the hover text, none on leaving
    };

    SpotMatrix(Actions actions, double labelWidth, QWidget* parent = nullptr);

    // What the matrix shows; `height` is the room for the whole grid, header included.
    void set(const RangePack& pack, SpotAction action, const QColor& color, const std::string& playerName,
             double height);

    int cellSide() const { return side_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    // A cell by its place in the grid (0-based row and column of the page).
    QRect cellRect(int row, int column) const;
    // The place of the cell under a point, none between cells and outside them.
    std::optional<std::pair<int, int>> cellAt(QPointF point) const;
    std::optional<Spot> spot(int row, int column) const;
    // Whether a cell is a spot of the page (not a blank square).
    bool isSpot(int row, int column) const;
    // The saved range a cell shows, if any.
    const SavedRange* range(int row, int column) const;
    // "BTN open, starter", "BB call vs BTN, empty"; none for a blank cell.
    std::optional<std::string> accessibleText(int row, int column) const;
    // What a click on a cell does: load its range, or ask to save at its empty spot.
    void activate(int row, int column);

    // The spot cells in reading order, row by row (blank squares are left out): how
    // many there are, the place of the one at an index, and the index of a place.
    std::int64_t spotCount() const;
    std::pair<int, int> spotPlace(std::int64_t index) const;
    std::optional<std::int64_t> spotIndex(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The spot cells of a row are the columns from first to last.
    int firstSpotColumn(int row) const;
    int lastSpotColumn(int row) const;
    std::int64_t firstSpotIndex(int row) const;
    std::int64_t key(int row, int column) const;
    void hoverAt(std::optional<std::pair<int, int>> place);
    // The hover follows the pointer's last place over the matrix, if any.
    void rehover();
    // A position's label: the column headers and the row labels.
    struct Label {
        QRectF frame;
        QString name;
        double fontSize;
        bool shrink;  // its font shrinks, within limits, before the name is cut
        Qt::Alignment alignment;
    };
    Label columnLabel(int column) const;
    Label rowLabel(int row) const;
    // The label under a point, if any.
    std::optional<Label> labelAt(QPointF point) const;
    // The label's name as drawn in its frame, cut with "…" when too long, in `font`.
    static QString shownName(const Label& label, QFont& font);
    static void drawLabel(QPainter& painter, const Label& label);

    Actions actions_;
    double labelWidth_;
    SpotAction action_ = SpotAction::open;
    std::vector<std::string> positions_;
    std::vector<int> rows_, columns_;
    std::vector<SavedRange> shown_;                       // the ranges the cells show
    std::unordered_map<std::int64_t, size_t> cells_;      // a filled cell's key to its range in shown_
    QColor color_;
    std::string playerName_;
    int side_ = 18;
    std::optional<QPointF> pointer_;                     // where the pointer was last seen over the matrix
    std::optional<std::pair<int, int>> hovered_;
    std::optional<std::string> hoverText_;               // the hover text last written
    std::optional<std::pair<int, int>> pressed_;
};

}  // namespace brindmoor
