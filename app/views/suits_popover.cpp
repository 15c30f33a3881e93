/*
 * Shows one grid cell's combinations as chips and turns clicks into model operations. The static
 * functions hold the ordering, rounding and wording and need no widget. The constructor builds the
 * chips once, in display order, and they stay for the popover's life. Clicks change only the
 * model; its signals then run refresh, which rereads the selected player's weights and updates the
 * chips, texts and Undo button.
 */
#include "app/views/suits_popover.hpp"

#include <algorithm>
#include <set>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/divider.hpp"
#include "app/theme/theme.hpp"
#include "app/views/combo_chip.hpp"
#include "app/views/model_watch.hpp"

#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/fmt.hpp"
#include "core/grid.hpp"

namespace brindmoor {

// Works on a copy, so the caller's order stays as it was.
std::vector<int> SuitsPopover::sorted(std::span<const int> combos) {
    std::vector<int> out(combos.begin(), combos.end());
    // The key is the suit of the higher card, then that of the lower. For a pair, AsAh gives (3,
    // 2) and AsAd (3, 1), so AsAh comes first, and AdAc with (1, 0) comes last.
    auto key = [](int c) {
        const auto pair = Combos::cards[static_cast<size_t>(c)];
        return std::make_pair(Cards::suitOf(pair.high), Cards::suitOf(pair.low));
    };
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return key(a) > key(b); });
    return out;
}

// The result has one entry per weight, in the same order, so callers can match the two by index.
std::vector<int> SuitsPopover::percents(std::span<const double> weights) {
    std::vector<int> out;
    out.reserve(weights.size());
    for (double w : weights) {
        // A weight that is not a number counts as none.
        if (!(w > 0)) {
            out.push_back(0);
            continue;
        }
        // The lower bound keeps a tiny weight in the range: 0.004 rounds to 0 and is raised to 1,
        // so it still counts as a combo. The cap of 1e6 keeps the product at 1e8 or less, which
        // fits an int even for an infinite weight.
        out.push_back(std::max(1, static_cast<int>(Fmt::roundHalfAway(std::min(w, 1e6) * 100))));
    }
    return out;
}

// Combos at 0 are left out, so 50, 50, 0 counts as one weight and gives the 50% note, while 50, 75
// gives the note on different weights.
std::optional<std::string> SuitsPopover::weightNote(std::span<const int> percents) {
    std::set<int> values;
    for (int p : percents)
        if (p > 0) values.insert(p);
    if (values.size() > 1) return "The combos have different weights. The number on a combo is its weight.";
    // An empty range and a single weight of 100 or more need no explanation.
    if (values.empty() || *values.begin() > 99) return std::nullopt;
    const std::string n = Fmt::group(*values.begin());
    return "Weight " + n + "%: each combo is played " + n + "% of the time.";
}

std::string SuitsPopover::countText(int inRange, int total) {
    return Fmt::group(inRange) + " of " + Fmt::group(total) + " combos";
}

std::string SuitsPopover::brushText(double brush) {
    return "All and new combos get " + Fmt::group(static_cast<std::int64_t>(brush * 100)) + "%";
}

std::string SuitsPopover::flushHelp(int suit) {
    static constexpr const char* names[] = {"clubs", "diamonds", "hearts", "spades"};
    // The mask keeps the index within the four names: 5, for example, reads entry 1.
    return std::string("Keep only the ") + names[suit & 3] + " in suited hands";
}

SuitsPopover::SuitsPopover(AppModel& model, int cell, QWidget* parent) : QWidget(parent), model_(model), cell_(cell) {
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->addWidget(Theme::label(QString::fromStdString("Suits of " + Grid::name(cell)),
                                   Theme::font(14, QFont::DemiBold), Theme::text, this));
    header->addStretch(1);
    count_ = Theme::label({}, Theme::font(12), Theme::textDim, this);
    header->addWidget(count_);
    column->addLayout(header);

    note_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    note_->setWordWrap(true);
    column->addWidget(note_);

    const auto span = Combos::byCell(cell);
    const std::vector<int> combos(span.begin(), span.end());
    // A pair has 6 combos and fills two rows of 3. A suited hand has 4, one row, and an offsuit
    // hand 12, three rows of 4.
    const int columns = combos.size() == 6 ? 3 : 4;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    int i = 0;
    for (int combo : sorted(combos)) {
        // The weight, flags and colour given here are placeholders that refresh replaces at the
        // end of the constructor. The click passes on the combo itself, so it does not depend on
        // the chip's place in the grid.
        auto* chip = new ComboChip(combo, 0, false, false, Theme::players[0], [this, combo] { model_.toggleCombo(combo); },
                                   this);
        chips_.push_back(chip);
        grid->addWidget(chip, i / columns, i % columns, Qt::AlignLeft);
        ++i;
    }
    // The column after the last chip takes the spare width, which keeps the chips packed on the
    // left.
    grid->setColumnStretch(columns, 1);
    column->addLayout(grid);

    auto* cellRow = new QHBoxLayout;
    all_ = new QPushButton("All", this);
    none_ = new QPushButton("None", this);
    for (auto* b : {all_, none_}) {
        // In a dialog, Enter could otherwise press an auto-default button and change the range.
        b->setAutoDefault(false);
        cellRow->addWidget(b);
    }
    connect(all_, &QPushButton::clicked, this, [this] { model_.setCombos(cell_, true); });
    connect(none_, &QPushButton::clicked, this, [this] { model_.setCombos(cell_, false); });
    cellRow->addStretch(1);
    brush_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    cellRow->addWidget(brush_);
    column->addLayout(cellRow);

    column->addWidget(new Divider(this));
    auto* flush = Theme::label("Flush suit: keep one suit in all suited hands of the range", Theme::font(11),
                               Theme::textDim, this);
    flush->setWordWrap(true);
    column->addWidget(flush);

    auto* suitRow = new QHBoxLayout;
    suitRow->setSpacing(6);
    // Runs from spades down to clubs, in line with the chips' larger suits first. The array is
    // still indexed by suit, so suitButton(3) is the leftmost button.
    for (int suit = 3; suit >= 0; --suit) {
        auto* b = new QPushButton(Theme::suitSymbols[static_cast<size_t>(suit)], this);
        b->setAutoDefault(false);
        b->setFont(Theme::font(15));
        b->setFixedWidth(36);
        b->setStyleSheet("QPushButton { color: " + Theme::suit(suit).name() + "; padding: 2px 4px; }");
        b->setToolTip(QString::fromStdString(flushHelp(suit)));
        b->setAccessibleName(QString::fromStdString(flushHelp(suit)));
        connect(b, &QPushButton::clicked, this, [this, suit] { model_.keepFlushSuit(suit); });
        suits_[static_cast<size_t>(suit)] = b;
        suitRow->addWidget(b);
    }
    suitRow->addStretch(1);
    undo_ = new QPushButton("Undo", this);
    undo_->setAutoDefault(false);
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    suitRow->addWidget(undo_);
    column->addLayout(suitRow);

    // The player, the brush and the board all feed refresh, so a change to any of them has to lead
    // there.
    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged,
               &AppModel::brushChanged, &AppModel::boardChanged);
    refresh();
}

void SuitsPopover::refresh() {
    const PlayerState& player = model_.selectedPlayer();
    const QColor color = Theme::player(model_.selected());
    const std::set<CardId> blocked = model_.blockedCards(model_.selected());

    std::vector<double> weights;
    // weights[i] belongs to chips_[i], and the loop below relies on that shared index.
    for (auto* chip : chips_) weights.push_back(player.range.weights[static_cast<size_t>(chip->combo())]);
    const std::vector<int> pcts = percents(weights);
    const int inRange = static_cast<int>(std::count_if(pcts.begin(), pcts.end(), [](int p) { return p > 0; }));
    // Compares the rounded percentages, as weightNote does: 0.501 and 0.504 are both 50 and count
    // as one weight. The chips' flag is thus on exactly when the note speaks of different weights.
    std::set<int> distinct;
    for (int p : pcts)
        if (p > 0) distinct.insert(p);

    for (size_t i = 0; i < chips_.size(); ++i) {
        const auto pair = Combos::cards[static_cast<size_t>(chips_[i]->combo())];
        // One blocked card is enough to block the combo.
        const bool isBlocked = blocked.contains(pair.low) || blocked.contains(pair.high);
        chips_[i]->set(weights[i], distinct.size() > 1, isBlocked, color);
    }
    count_->setText(QString::fromStdString(countText(inRange, static_cast<int>(chips_.size()))));
    const auto note = weightNote(pcts);
    note_->setText(note ? QString::fromStdString(*note) : QString());
    // Hiding the empty label also frees its row in the layout.
    note_->setVisible(note.has_value());
    brush_->setText(QString::fromStdString(brushText(model_.brush())));
    undo_->setEnabled(player.undo.has_value());
}

}  // namespace brindmoor
