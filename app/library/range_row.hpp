#pragma once
// One line of a list of saved ranges (the search results and the page Other): the
// range's thumbnail, its name, a subtitle (pack, tags, "yours" or "starter") and its
// share of all hands. The row lights up under the pointer, a click loads the range
// into the selected player, and a right click opens the range's menu.

#include <string>

#include <QAbstractButton>
#include <QColor>

#include "app/library/saved_range_menu.hpp"
#include "library/saved_range.hpp"

namespace brindmoor {

class RangeRow : public QAbstractButton {
public:
    static constexpr int thumbSize = 26;

    RangeRow(const SavedRange& saved, const QColor& color, bool showPack, const std::string& playerName,
             SavedRangeMenu::Actions actions, QWidget* parent = nullptr);

    void set(const SavedRange& saved, const QColor& color, bool showPack, const std::string& playerName);

    const SavedRange& saved() const { return saved_; }

    // "Mine · read · yours": the pack (when shown), the tags, then the origin.
    static std::string subtitle(const SavedRange& saved, bool showPack);
    // The mean weight of the 1326 combinations in percent: "12.4%".
    static std::string shareText(const HandRange& range);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SavedRange saved_;
    QColor color_;
    bool showPack_;
    std::string playerName_;
    SavedRangeMenu::Actions actions_;
    bool hovering_ = false;
};

}  // namespace brindmoor
