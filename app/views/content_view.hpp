#pragma once
// The main window's content: the players column (260 px), the range panel (at least
// 500 px, taking the width left over) and the right column (360 px) with the equity
// panel above the side panel, 12 px apart and 12 px from the edges, on the window
// background. Its own smallest size is what its layout needs; the window keeps it at
// 1180 by 760 or more where the screen has room for that.

#include <QWidget>

namespace brindmoor {

class AppModel;
class EquityPanel;
class PlayersPanel;
class RangePanel;
class SidePanel;

class ContentView : public QWidget {
public:
    static constexpr int minimumWidth = 1180;
    static constexpr int minimumHeight = 760;

    explicit ContentView(AppModel& model, QWidget* parent = nullptr);

    PlayersPanel* playersPanel() const { return players_; }
    RangePanel* rangePanel() const { return range_; }
    EquityPanel* equityPanel() const { return equity_; }
    SidePanel* sidePanel() const { return side_; }

    QSize sizeHint() const override { return {1280, 820}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlayersPanel* players_;
    RangePanel* range_;
    EquityPanel* equity_;
    SidePanel* side_;
};

}  // namespace brindmoor
