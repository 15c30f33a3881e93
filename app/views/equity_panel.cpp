/*
 * Keeps the panel in step with the model in one direction. The check box and the buttons only send
 * commands to the model, and its change signals lead back to refresh(), which rewrites the
 * controls, the player bars and the footer from the model's present state. The bars live in a map
 * by player id, so a player's bar outlasts a change of order or name. The footer and progress
 * texts come from functions without widget state, which take their values as arguments.
 */
#include "app/views/equity_panel.hpp"

#include <cmath>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/title_symbol_button.hpp"
#include "app/theme/theme.hpp"
#include "app/views/equity_bar.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

EquityPanel::Footer EquityPanel::footer(const FooterState& s) {
    // The order of the tests sets which state wins. An error hides everything else, and stale
    // comes before the summary so that an outdated result is not presented as current.
    if (s.error) return {*s.error, true};
    if (s.stale && s.autoCalculate) return {"Updating the figures\u2026", false};
    if (s.stale) return {"Out of date. Press Calculate (Ctrl+Return).", false};
    if (s.summary) {
        // An unfinished result with nothing running was halted, so its summary is marked. While a
        // calculation still runs, the same summary shows unmarked.
        if (!s.finished && !s.running) return {"Stopped \u00B7 " + *s.summary, false};
        return {*s.summary, false};
    }
    if (s.running) return {"Calculating\u2026", false};
    return {"Press Calculate (Ctrl+Return).", false};
}

std::string EquityPanel::progressText(double progress) {
    // Cutting rather than rounding keeps 100% for a progress of 1: 0.999 gives 99.9 and shows
    // "99%".
    const double p = std::trunc(progress * 100);
    // Converting a NaN or an infinity to an integer is undefined in C++, so either one shows as
    // "0%".
    return Fmt::group(std::isfinite(p) ? static_cast<std::int64_t>(p) : 0) + "%";
}

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

EquityPanel::EquityPanel(AppModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(Theme::caption("Equity", this));
    header->addStretch(1);
    auto_ = new QCheckBox("Auto-calculate", this);
    auto_->setFont(Theme::font(12));
    // clicked comes only from the user, not from setChecked(), so refresh() can set the box
    // without writing back to the model.
    connect(auto_, &QCheckBox::clicked, this, [this](bool on) { model_.setAutoCalculate(on); });
    header->addWidget(auto_);
    column->addLayout(header);

    // Calculate, Stop and the solver window's button at their full widths, with the
    // progress between them, fit the column: the buttons never give way while a
    // calculation runs, and the space before the progress takes up what it leaves.
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(6);
    calculate_ = titleSymbolButton("Calculate", Symbol::play, this);
    calculate_->setToolTip("Calculate (Ctrl+Return)");
    connect(calculate_, &QPushButton::clicked, this, [this] { model_.calculate(); });
    buttons_->addWidget(calculate_);
    stop_ = titleSymbolButton("Stop", Symbol::stop, this);
    stop_->setToolTip("Stop (Ctrl+.)");
    connect(stop_, &QPushButton::clicked, this, [this] { model_.stop(); });
    buttons_->addWidget(stop_);
    buttons_->addStretch(1);
    progress_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    buttons_->addWidget(progress_);
    busy_ = new QProgressBar(this);
    // A range of 0 to 0 makes Qt draw a moving busy bar instead of a share done.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(busyWidth, 6);
    busy_->setAccessibleName("Calculating");
    buttons_->addWidget(busy_);
    column->addLayout(buttons_);

    barList_ = new QVBoxLayout;
    barList_->setSpacing(6);
    column->addLayout(barList_);

    footer_ = new FittedLabel(Theme::font(11), Theme::textDim, 0.8, this);
    footer_->setFixedHeight(15);
    footer_->setWholeTextTip();
    column->addWidget(footer_);

    // Turning auto-calculate on or off (a change, not the first showing) saves the
    // settings and, when the figures are out of date or missing, calculates.
    connect(&model_, &AppModel::autoCalculateChanged, this, [this] { model_.autoChanged(); });
    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::autoCalculateChanged,
               &AppModel::runningChanged, &AppModel::staleChanged, &AppModel::resultChanged,
               &AppModel::resultErrorChanged);
    // The first fill; the signals tell only of later changes.
    refresh();
}

// Goes through the players because the map is sorted by id, not by seat. A player who has no bar
// yet is left out.
std::vector<EquityBar*> EquityPanel::bars() const {
    std::vector<EquityBar*> out;
    for (const auto& player : model_.players()) {
        auto it = bars_.find(player.id);
        if (it != bars_.end()) out.push_back(it->second);
    }
    return out;
}

void EquityPanel::refresh() {
    const auto& result = model_.result();
    const bool running = model_.running();
    if (auto_->isChecked() != model_.autoCalculate()) auto_->setChecked(model_.autoCalculate());
    stop_->setEnabled(running);
    // The percentage is read from the result, so a run without one yet shows only the busy
    // indicator.
    progress_->setVisible(running && result.has_value());
    if (result) progress_->setText(q(progressText(result->progress)));
    busy_->setVisible(running);

    const auto& players = model_.players();
    // Bars still in use move from bars_ to kept; whatever remains in bars_ after the loop belongs
    // to players who are gone.
    std::map<QUuid, EquityBar*> kept;
    for (size_t i = 0; i < players.size(); ++i) {
        const int index = static_cast<int>(i);
        EquityBar* bar;
        if (auto it = bars_.find(players[i].id); it != bars_.end()) {
            bar = it->second;
            bars_.erase(it);
        } else {
            bar = new EquityBar(this);
        }
        // Taking the bar out and putting it back at its index sorts the layout: from A, B, C to
        // the order C, A, B, the first step already gives C, A, B. For a new bar the removal does
        // nothing.
        barList_->removeWidget(bar);
        barList_->insertWidget(index, bar);
        // A child widget created after its parent is on screen stays hidden until it is shown.
        bar->show();
        std::optional<EquityBar::Figures> figures;
        // Figures and colour go by position in the list, while the bar itself goes by id.
        if (auto e = model_.equity(index)) figures = EquityBar::Figures{e->win, e->tie, e->equity};
        bar->set(q(players[i].name), Theme::player(index), figures, result ? result->total : 0, model_.stale());
        kept[players[i].id] = bar;
    }
    for (auto& [id, bar] : bars_) {
        barList_->removeWidget(bar);
        // Hidden at once, because deleteLater() destroys the bar only when control is back in the
        // event loop.
        bar->hide();
        bar->deleteLater();
    }
    bars_ = std::move(kept);

    FooterState state;
    state.error = model_.resultError();
    state.stale = model_.stale();
    state.autoCalculate = model_.autoCalculate();
    if (result) {
        state.summary = result->summary();
        state.finished = result->finished;
    }
    state.running = running;
    const Footer f = footer(state);
    footer_->setText(q(f.text));
    footer_->setColor(f.error ? Theme::error : Theme::textDim);
}

}  // namespace brindmoor
