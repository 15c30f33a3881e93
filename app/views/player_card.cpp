/*
 * Shows one player's state and turns clicks into calls on the model. The constructor builds the
 * child widgets with placeholder colours and cards, then calls set(), which fills them and can be
 * called again whenever the player or its position changes. The name, range and source come from
 * the player passed in, while equity, staleness, selection and the number of players are read from
 * the model. The background and outline are painted by the card itself, from the selection at that
 * moment.
 */
#include "app/views/player_card.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/card_face.hpp"
#include "app/theme/symbol_button.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/dot.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/range_size_text.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// id_ is taken once, here; set() changes index_ but not id_, so a card can move to another
// position and still be matched to its player.
PlayerCard::PlayerCard(AppModel& model, int index, const PlayerState& player, QWidget* parent)
    : QWidget(parent), model_(model), index_(index), id_(player.id) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    dot_ = new Dot(10, Theme::players[0], this);
    header->addWidget(dot_);
    // The header fits the column: the name gives way first, cut with an ellipsis.
    name_ = new FittedLabel(Theme::font(14, QFont::DemiBold), Theme::text, 1.0, this);
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    name_->setFullTextTip(true);  // cut to make room for the hole cards, it is read whole on hover
    header->addWidget(name_);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(2);
    high_ = new CardFace(0, 0.5, this);
    low_ = new CardFace(0, 0.5, this);
    cards->addWidget(high_);
    cards->addWidget(low_);
    header->addLayout(cards);
    header->addStretch(1);
    equity_ = Theme::label({}, Theme::font(17, QFont::Bold), Theme::players[0], this);
    header->addWidget(equity_);
    remove_ = new SymbolButton(Symbol::xmark, 10, Theme::textDim, this);
    // index_ is read at the click, not captured, so the cross removes the player at the position
    // last given to set().
    connect(remove_, &QAbstractButton::clicked, this, [this] { model_.removePlayer(index_); });
    // The name is looked up in the model when the tip shows. The list may have become shorter than
    // index_ by then, and the tip is empty in that case.
    AsWritten::tipWhenShown(remove_, [this](const QScreen* screen) {
        const auto& players = model_.players();
        if (index_ < 0 || index_ >= static_cast<int>(players.size())) return QString();
        return AsWritten::toolTip(q("Remove " + players[static_cast<size_t>(index_)].name), screen);
    });
    header->addWidget(remove_);
    column->addLayout(header);

    source_ = new FittedLabel(Theme::font(11), Theme::players[0], 1.0, this);
    source_->setFullTextTip(true);  // a long name is cut, and read whole on hover
    column->addWidget(source_);
    text_ = new ClampedText(Theme::font(11, QFont::Normal, Theme::Design::monospaced), Theme::textDim, 2, this);
    text_->setFullTextTip(true);  // a long range text is cut, and read whole on hover
    text_->setRangeText(true);
    column->addWidget(text_);
    count_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    column->addWidget(count_);

    set(index, player);
}

// Nothing about the selection is stored, so a change of it appears only once the card is
// repainted, as set() asks for at its end.
bool PlayerCard::isSelected() const { return index_ == model_.selected(); }

void PlayerCard::set(int index, const PlayerState& player) {
    index_ = index;
    const QColor c = Theme::player(index);
    dot_->setColor(c);
    name_->setText(q(player.name));
    setAccessibleName(q(player.name));

    // Without an exact hand the faces are only hidden and keep their last cards, which are
    // replaced before they show again.
    const auto exact = player.range.exactCards();
    if (exact) {
        high_->setCard(exact->first);
        low_->setCard(exact->second);
    }
    high_->setVisible(exact.has_value());
    low_->setVisible(exact.has_value());

    const auto figures = model_.equity(index);
    if (figures) {
        equity_->setText(q(Fmt::pct(figures->equity, 2)));
        // Stale figures stay on show, fainter, instead of disappearing; the label is hidden only
        // when the model has no figures for this player.
        Theme::setTextColor(equity_, Theme::faded(c, model_.stale() ? 0.45 : 1.0));
    }
    equity_->setVisible(figures.has_value());

    // With two players the cross is hidden, so the cards cannot take the table below two.
    remove_->setVisible(model_.players().size() >= 3);
    remove_->setAccessibleName(q("Remove " + player.name));

    const auto label = player.sourceLabel();
    source_->setText(label ? q(*label) : QString());
    source_->setColor(Theme::faded(c, 0.9));
    source_->setVisible(label.has_value());

    text_->setText(player.text.empty() ? QStringLiteral("No hands") : q(player.text));
    // Weights are added up, not counted: two hands at 0.5 make a size of 1.
    double sum = 0;
    for (double w : player.range.weights) sum += w;
    count_->setText(q(rangeSizeText(sum)));
    update();
}

void PlayerCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    const double line = selected ? 1.5 : 1.0;
    QPainterPath shape;
    // The pen is centred on the path, so the path is moved in by half the line's width: 0.75 px
    // for the 1.5 px outline. On the widget's very edge the outer half would be clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 8, 8);
    painter.fillPath(shape, selected ? Theme::panelRaised : Theme::faded(Theme::background, 0.5));
    painter.setPen(QPen(selected ? Theme::player(index_) : Theme::border, line));
    painter.drawPath(shape);
}

void PlayerCard::mousePressEvent(QMouseEvent* event) {
    // A press of another button while the left one is held clears this, and so cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
}

void PlayerCard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position is checked: dragging off the card before letting go selects nothing.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && index_ != model_.selected()) model_.setSelected(index_);
}

}  // namespace brindmoor
