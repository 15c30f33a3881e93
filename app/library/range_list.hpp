#pragma once
// A list of saved ranges, the search results or the page Other of the Library tab:
// one RangeRow per range, drawn only while it is in view, so that a list of tens of
// thousands of ranges is filled, scrolled and painted as quickly as a short one. The
// row under the pointer lights up; a click (or Return or Space on the current row)
// loads the range into the selected player, a right click opens the range's menu,
// and the tooltip says whom a click loads into, after the name and the subtitle
// whole when the row cuts them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QListView>

#include "app/library/saved_range_menu.hpp"
#include "library/saved_range.hpp"

namespace brindmoor {

class RangeListModel;

class RangeList : public QListView {
public:
    explicit RangeList(SavedRangeMenu::Actions actions, QWidget* parent = nullptr);
    ~RangeList() override;

    // What the list shows: the ranges at `rows` of `ranges` (which the list shares, so
    // that a list of thousands copies none of them), the thumbnails' colour, whether the
    // subtitles name the pack, and the selected player's name.
    void set(std::shared_ptr<const std::vector<SavedRange>> ranges, std::vector<size_t> rows, const QColor& color,
             bool showPack, const std::string& playerName);

    int count() const;
    const SavedRange& saved(int row) const;
    // The texts a row shows, as worked out for it.
    QString name(int row) const;
    QString subtitle(int row) const;
    // A row's rectangle in the viewport (it may lie outside the part in view).
    QRect rowRect(int row) const;
    // The row under the pointer, if any.
    std::optional<int> hoveredRow() const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The row under a point of the viewport lights up; none clears it.
    void hoverAt(std::optional<QPoint> point);
    void rehover();
    void load(int row);

    SavedRangeMenu::Actions actions_;
    RangeListModel* model_;
    std::string playerName_;
    std::optional<QPoint> pointer_;  // where the pointer was last seen over the rows
    std::optional<int> hovered_;
};

}  // namespace brindmoor
