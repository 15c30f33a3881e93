/*
 * Builds a row of tabs over a stack of pages and keeps both in step with the model. A click does
 * not switch the page itself: it stores the tab in the model, and refresh, run on the model's
 * change signals, then updates the buttons, the player's name and the page together from the
 * model's state.
 */
#include "app/views/side_panel.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/theme.hpp"
#include "app/views/groups_view.hpp"
#include "app/views/hits_content.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/tab_button.hpp"
#include "library/range_library_store.hpp"

namespace brindmoor {

QString SidePanel::title(SideTab tab) {
    switch (tab) {
    case SideTab::library: return "Library";
    case SideTab::groups: return "Groups";
    case SideTab::hits: return "Board hits";
    }
    return {};
}

SidePanel::SidePanel(AppModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(14);
    for (SideTab tab : allCases<SideTab>()) {
        auto* button = new TabButton(title(tab), this);
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            // Every click writes the settings, also on the tab already shown.
            model_.setSideTab(tab);
            model_.save();
        });
        // The enum value is the index here and in refresh, so the values of SideTab must stay
        // within 0 to 2.
        tabs_[static_cast<size_t>(tab)] = button;
        tabRow->addWidget(button, 0, Qt::AlignBottom);
    }
    tabRow->addStretch(1);
    player_ = Theme::label({}, Theme::font(12), Theme::players[0], this);
    player_->setContentsMargins(0, 0, 0, 6);
    tabRow->addWidget(player_, 0, Qt::AlignBottom);
    column->addLayout(tabRow);

    pages_ = new QStackedWidget(this);
    library_ = new LibraryView(model_, pages_);
    groups_ = new GroupsView(model_, pages_);
    hits_ = new HitsContent(model_, pages_);
    // The order of these calls gives each page its index. refresh turns the SideTab value straight
    // into that index, so the order must follow the enum's values.
    pages_->addWidget(library_);
    pages_->addWidget(groups_);
    pages_->addWidget(hits_);
    column->addWidget(pages_, 1);

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) model_.library().reload();
    });
    watchModel(model_, this, [this] { refresh(); }, &AppModel::sideTabChanged, &AppModel::playersChanged,
               &AppModel::selectedChanged);
    // The buttons and the name label are built without their state, so this first call fills them
    // before any signal arrives.
    refresh();
}

QWidget* SidePanel::currentContent() const { return pages_->currentWidget(); }

void SidePanel::refresh() {
    const QColor accent = Theme::player(model_.selected());
    for (SideTab tab : allCases<SideTab>()) tabs_[static_cast<size_t>(tab)]->set(tab == model_.sideTab(), accent);
    player_->setText(QString::fromStdString(model_.selectedPlayer().name));
    Theme::setTextColor(player_, accent);
    pages_->setCurrentIndex(static_cast<int>(model_.sideTab()));
}

}  // namespace brindmoor
