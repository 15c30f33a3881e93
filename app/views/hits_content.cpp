/*
 * Shows how a range's weight is spread over hand classes, or one message when there is nothing to
 * list. The constructor builds a row for every made hand and every draw once; refresh() then only
 * hides, shows and fills them from the model. Ticks and buttons change nothing here directly: they
 * call the model, and the view follows when the model signals a change in one of the watched
 * fields.
 */
#include "app/views/hits_content.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/theme.hpp"
#include "app/views/hit_row.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::string_view HitsContent::drawTitle(Draw draw) {
    switch (draw) {
    case Draw::comboDraw: return "Combo draw";
    case Draw::flushDraw: return "Flush draw";
    case Draw::nutFlushDraw: return "Nut flush draw";
    case Draw::openEnded: return "Open-ended straight draw";
    case Draw::gutshot: return "Gutshot";
    case Draw::backdoorFlush: return "Backdoor flush draw";
    case Draw::overcards: return "Two overcards";
    }
    // Reached only by a value that is none of the cases above; the title is then empty.
    return {};
}

HitsContent::HitsContent(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    message_ = Theme::label({}, Theme::font(12), Theme::textDim, this);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(message_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll_);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    madeHeader_ = Theme::label({}, Theme::font(11, QFont::DemiBold), Theme::textDim, inner);
    rows->addWidget(madeHeader_);
    for (MadeHand m : allMadeHands) {
        // m is captured by value, since the loop variable is gone by the time the row is clicked.
        // The callback edits a copy of the model's set and hands the whole set back, so the other
        // ticks stay as they are.
        auto* row = new HitRow(q(title(m)), [this, m](bool on) {
            auto set = model_.checkedMade();
            if (on) set.insert(m);
            else set.erase(m);
            model_.setCheckedMade(set);
        }, inner);
        // The enum's value is the index, here as in refresh() and madeRow(), so the values must
        // run from 0 to below madeHandCount. draws_ relies on the same rule with drawCount.
        made_[static_cast<size_t>(m)] = row;
        rows->addWidget(row);
    }
    auto* drawsHeader = Theme::label("Draws", Theme::font(11, QFont::DemiBold), Theme::textDim, inner);
    drawsHeader->setContentsMargins(0, 6, 0, 0);
    rows->addWidget(drawsHeader);
    noDraws_ = Theme::label("No draws", Theme::font(12), Theme::textDim, inner);
    rows->addWidget(noDraws_);
    for (Draw d : allDraws) {
        auto* row = new HitRow(q(drawTitle(d)), [this, d](bool on) {
            auto set = model_.checkedDraws();
            if (on) set.insert(d);
            else set.erase(d);
            model_.setCheckedDraws(set);
        }, inner);
        draws_[static_cast<size_t>(d)] = row;
        rows->addWidget(row);
    }
    // The scroll area stretches its content to the viewport; this takes up the spare height, so
    // that a short list stays packed at the top.
    rows->addStretch(1);
    scroll_->setWidget(inner);
    Theme::clearBackground(scroll_);
    column->addWidget(scroll_, 1);

    actions_ = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    keep_ = new QPushButton("Keep selected only", actions_);
    undo_ = new QPushButton("Undo", actions_);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
    // it.
    for (auto* b : {keep_, undo_}) b->setAutoDefault(false);
    connect(keep_, &QPushButton::clicked, this, [this] { model_.keepSelected(); });
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    actionRow->addWidget(keep_);
    actionRow->addStretch(1);
    actionRow->addWidget(undo_);
    column->addWidget(actions_);
    // Without the list, the message sits at the top and the room below stays empty.
    column->addStretch(0);

    // Several of these fields changing in one batch give one refresh. The watch answers only to
    // signals, hence the direct call after it for the first showing.
    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged,
               &AppModel::boardChanged, &AppModel::checkedMadeChanged, &AppModel::checkedDrawsChanged);
    refresh();
}

void HitsContent::refresh() {
    const PlayerState& player = model_.selectedPlayer();
    const QColor color = Theme::player(model_.selected());
    const auto hits = model_.hits();

    QString message;
    // A short board is tested first, so its message wins even where the range is empty too.
    if (model_.board().size() < 3) {
        message = "Put 3 or more cards on the board.";
    } else if (!hits || !(hits->total > 0)) {
        bool any = false;
        // One weight above zero is enough to tell a range whose hands are all blocked by the board
        // from a range with no hands.
        for (double w : player.range.weights) any = any || w > 0;
        message = any ? "The range has no hands that can be dealt with this board." : "The range has no hands.";
    }
    const bool listed = message.isEmpty();
    message_->setText(message);
    message_->setVisible(!listed);
    scroll_->setVisible(listed);
    actions_->setVisible(listed);
    // Past this point hits holds a value and its total is above zero, which the reads and
    // divisions below depend on.
    if (!listed) return;

    const double total = hits->total;
    madeHeader_->setText(QString::fromStdString("Made hands \u00B7 " + Fmt::count(total) + " combos"));
    for (MadeHand m : allMadeHands) {
        const double w = hits->made[static_cast<size_t>(m)];
        HitRow* row = made_[static_cast<size_t>(m)];
        // A class without weight is hidden and not filled: its row keeps the old figures unseen
        // until the class has weight again.
        row->setVisible(w > 0);
        if (w > 0) row->set(w, w / total, color, model_.checkedMade().contains(m));
    }
    bool anyDraw = false;
    for (Draw d : allDraws) {
        const double w = hits->draws[static_cast<size_t>(d)];
        HitRow* row = draws_[static_cast<size_t>(d)];
        row->setVisible(w > 0);
        anyDraw = anyDraw || w > 0;
        // Draws are measured against the same total as the made hands, not against the sum of the
        // draws: a weight of 9 in a total of 36 gives 0.25.
        if (w > 0) row->set(w, w / total, Theme::faded(color, 0.7), model_.checkedDraws().contains(d));
    }
    noDraws_->setVisible(!anyDraw);
    keep_->setEnabled(model_.canKeepSelected());
    // The undo step belongs to the selected player, so selecting another player can turn the
    // button on or off.
    undo_->setEnabled(player.undo.has_value());
}

}  // namespace brindmoor
