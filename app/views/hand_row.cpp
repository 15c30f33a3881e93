/*
 * Shows the selected player's two hole cards and lets them be picked one at a time. A click on a
 * slot opens a card picker over it, the choice goes to the model, and the model's signals bring
 * the slots and the status text up to date through refresh(). The cards are read from the model
 * each time; the row itself remembers only the popover and the slot it was opened for.
 */
#include "app/views/hand_row.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "app/model/app_model.hpp"
#include "app/theme/card_picker.hpp"
#include "app/theme/popover.hpp"
#include "app/theme/theme.hpp"
#include "app/views/card_slot.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

// It does not matter which slot is filled: one card in either asks for the second.
std::string HandRow::status(const Slots& held, bool entering, const std::string& playerName) {
    if (!entering) return "Exact hand of " + playerName;
    const int filled = (held[0] ? 1 : 0) + (held[1] ? 1 : 0);
    return filled == 1 ? "Pick the second card" : "Pick 2 cards for an exact hand";
}

HandRow::HandRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* caption = Theme::caption("Hand", this);
    caption->setFixedWidth(52);
    row->addWidget(caption);
    for (int i = 0; i < 2; ++i) {
        auto* slot = new CardSlot(std::nullopt, true, false, this);
        slot->setAccessibleName(QString::fromStdString("Hand card " + Fmt::group(i + 1)));
        connect(slot, &QAbstractButton::clicked, this, [this, i] { open(i); });
        slots_[static_cast<size_t>(i)] = slot;
        row->addWidget(slot);
    }
    status_ = Theme::label({}, Theme::font(12), Theme::textDim, this);
    row->addWidget(status_);
    row->addStretch(1);

    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged);
    refresh();
}

// A draft takes precedence over the range, so a half-entered hand shows even while the range holds
// an exact one. With neither, both slots are empty.
HandRow::Slots HandRow::currentSlots() const {
    const PlayerState& p = model_.selectedPlayer();
    if (p.holeDraft) return {(*p.holeDraft)[0], (*p.holeDraft)[1]};
    if (auto exact = p.range.exactCards()) return {exact->first, exact->second};
    return {};
}

// The unchecked cast relies on popover_ being set only from showCardPicker() in open().
CardPicker* HandRow::picker() const {
    return popover_ ? static_cast<CardPicker*>(popover_->content()) : nullptr;
}

void HandRow::refresh() {
    const PlayerState& p = model_.selectedPlayer();
    const Slots held = currentSlots();
    for (size_t i = 0; i < 2; ++i) slots_[i]->set(held[i], true);
    // A draft counts as entering even when the range is already an exact hand.
    const bool entering = p.holeDraft.has_value() || !p.range.exactCards();
    status_->setText(QString::fromStdString(status(held, entering, p.name)));
}

void HandRow::open(int index) {
    if (popover_) popover_->close();
    // Set after the old popover is closed, because its closing callback may clear openSlot_.
    openSlot_ = index;
    const Slots held = currentSlots();
    const auto at = static_cast<size_t>(index);
    // The other slot's card, the board and the other players' exact hands.
    std::set<int> used = model_.blockedCards(model_.selected());
    // 1 - at is the other slot: 0 gives 1 and 1 gives 0.
    if (const auto other = held[1 - at]) used.insert(*other);

    popover_ = showCardPicker(
        this, slots_[at], std::move(used), held[at],
        [this, index](std::optional<int> card) { model_.setHoleCard(index, card); },
        [this](Popover* closed) {
            // A popover that reports its closing after a newer one has replaced it must not clear
            // the newer one's slot.
            if (popover_ == closed) openSlot_.reset();
        });
}

}  // namespace brindmoor
