#include "app/views/content_view.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/theme/theme.hpp"
#include "app/views/equity_panel.hpp"
#include "app/views/players_panel.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/side_panel.hpp"

namespace brindmoor {

ContentView::ContentView(AppModel& model, QWidget* parent) : QWidget(parent) {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(12);

    players_ = new PlayersPanel(model, this);
    players_->setFixedWidth(260);
    columns->addWidget(players_);

    // The range panel takes the width left over: at least 500 px, and never less than
    // its rows need (its board row needs a little more), which matters where the
    // content is at its smallest, on a screen narrower than the window's minimum.
    range_ = new RangePanel(model, this);
    auto* middle = new QVBoxLayout;
    middle->addStrut(500);
    middle->addWidget(range_);
    columns->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    equity_ = new EquityPanel(model, this);
    equity_->setFixedWidth(360);
    equity_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    right->addWidget(equity_);
    side_ = new SidePanel(model, this);
    side_->setFixedWidth(360);
    right->addWidget(side_, 1);
    columns->addLayout(right);
}

void ContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background);
}

}  // namespace brindmoor
