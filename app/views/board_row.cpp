#include "app/views/board_row.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/card_picker.hpp"
#include "app/theme/popover.hpp"
#include "app/theme/theme.hpp"
#include "app/views/card_slot.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

BoardRow::BoardRow(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* caption = Theme::caption("Board", this);
    caption->setFixedWidth(52);
    row->addWidget(caption);
    for (int i = 0; i < 5; ++i) {
        auto* slot = new CardSlot(std::nullopt, i == 0, i == 2 || i == 3, this);
        slot->setAccessibleName(QString::fromStdString("Board card " + Fmt::group(i + 1)));
        connect(slot, &QAbstractButton::clicked, this, [this, i] {
            if (slots_[static_cast<size_t>(i)]->slotEnabled()) open(i);
        });
        slots_[static_cast<size_t>(i)] = slot;
        row->addWidget(slot);
    }
    // The row's spacing keeps at least 8 px before the field.
    row->addStretch(1);

    field_ = new QLineEdit(this);
    field_->setPlaceholderText("Type cards");
    field_->setToolTip("Type a board, for example Kd7h2h, then press Return");
    field_->setFont(Theme::font(13, QFont::Normal, Theme::Design::monospaced));
    // Never narrower than its placeholder.
    field_->setMinimumWidth(std::max(88, Theme::fieldWidth(field_, field_->placeholderText())));
    field_->setMaximumWidth(120);
    field_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setBoardText(text.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { model_.applyBoardText(); });
    row->addWidget(field_);

    clear_ = new QPushButton("Clear", this);
    clear_->setAutoDefault(false);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearBoard(); });
    row->addWidget(clear_);
    column->addLayout(row);

    // The error line keeps its room while there is no error, so that it never moves
    // the rows under it.
    error_ = new FittedLabel(Theme::font(11), Theme::error, 1.0, this);
    // The sentence may hold a long typed text: it is read whole on hover.
    error_->setWholeTextTip();
    column->addWidget(error_);

    watchModel(model_, this, [this] { refresh(); }, &AppModel::boardChanged, &AppModel::boardTextChanged,
               &AppModel::boardErrorChanged);
    refresh();
}

CardPicker* BoardRow::picker() const {
    return popover_ ? static_cast<CardPicker*>(popover_->content()) : nullptr;
}

void BoardRow::refresh() {
    const auto& board = model_.board();
    for (int i = 0; i < 5; ++i) {
        const auto at = static_cast<size_t>(i);
        slots_[at]->set(at < board.size() ? std::optional<int>(board[at]) : std::nullopt, at <= board.size());
    }
    const QString text = QString::fromStdString(model_.boardText());
    if (field_->text() != text) field_->setText(text);
    const auto& error = model_.boardError();
    // Clear also takes away a typed text and its message when no card is on the board.
    clear_->setEnabled(!board.empty() || !model_.boardText().empty() || error.has_value());
    error_->setText(error ? QString::fromStdString(*error) : QString());
}

void BoardRow::open(int index) {
    if (popover_) popover_->close();
    openSlot_ = index;
    // The board's cards and both cards of every player's exact hand, the selected
    // player's included.
    std::set<int> used(model_.board().begin(), model_.board().end());
    for (const auto& player : model_.players()) {
        if (auto exact = player.range.exactCards()) {
            used.insert(exact->first);
            used.insert(exact->second);
        }
    }
    const auto& board = model_.board();
    const auto at = static_cast<size_t>(index);
    const std::optional<int> current = at < board.size() ? std::optional<int>(board[at]) : std::nullopt;

    popover_ = showCardPicker(
        this, slots_[at], std::move(used), current,
        [this, index](std::optional<int> card) { model_.setBoard(index, card); },
        [this](Popover* closed) {
            if (popover_ == closed) openSlot_.reset();
        });
}

}  // namespace brindmoor
