/*
 * Builds a grid of card buttons and reports a choice through one callback: a card id for a card,
 * an empty optional for the remove button. Which cards are enabled is settled in the constructor,
 * from the used set and the slot's current card, so later changes to either do not reach a picker
 * already built. A helper wraps such a picker in a popover placed at the slot.
 */
#include "app/theme/card_picker.hpp"

#include "app/theme/popover.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/theme/card_face.hpp"
#include "app/theme/theme.hpp"
#include "core/cards.hpp"

namespace brindmoor {

namespace {

// A card of the picker: its face, drawn at opacity 0.22 while it cannot be chosen.
class PickerCard : public QAbstractButton {
public:
    PickerCard(int card, QWidget* parent) : QAbstractButton(parent), card_(card) {
        const QSizeF s = CardFace::faceSize(CardPicker::faceScale);
        setFixedSize(static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height())));
        setAccessibleName(QString::fromStdString(Cards::text(card)));
        // A click does not take the focus, so the ring drawn in paintEvent follows the keyboard,
        // not the mouse.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1.0 : 0.22);
        CardFace::paint(painter, QPointF(0, 0), card_, CardPicker::faceScale);
        if (hasFocus()) {
            painter.setOpacity(1);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::white(0.7), 1.5));
            painter.setBrush(Qt::NoBrush);
            const double r = CardFace::radius(CardPicker::faceScale);
            // The inset is half the 1.5 px pen, without which the widget's edge would clip the
            // ring.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), r, r);
        }
    }

private:
    int card_;
};

}  // namespace

bool CardPicker::selectable(int card, const std::set<int>& used, std::optional<int> current) {
    // An empty `current` equals no card. With 5 and 9 used and 5 current, 5 and 7 can be chosen
    // and 9 cannot.
    return !used.contains(card) || current == card;
}

CardPicker::CardPicker(std::set<int> used, std::optional<int> current, Pick pick, QWidget* parent)
    : QWidget(parent), pick_(std::move(pick)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(5);
    for (int suit = 3; suit >= 0; --suit) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (int rank = 12; rank >= 0; --rank) {
            // The first button is 12 * 4 + 3 = 51, the ace of spades, and the last is 0. The loops
            // give each id from 0 to 51 once, which fills every entry of buttons_.
            const int card = rank * 4 + suit;
            auto* button = new PickerCard(card, this);
            button->setEnabled(selectable(card, used, current));
            connect(button, &QAbstractButton::clicked, this, [this, card] { pick_(card); });
            buttons_[static_cast<size_t>(card)] = button;
            row->addWidget(button);
        }
        column->addLayout(row);
    }
    if (current) {
        column->addSpacing(4);
        remove_ = new QPushButton("Remove card", this);
        // In a QDialog a push button is auto-default, and Enter could then press it and empty the
        // slot.
        remove_->setAutoDefault(false);
        connect(remove_, &QPushButton::clicked, this, [this] { pick_(std::nullopt); });
        auto* row = new QHBoxLayout;
        row->addWidget(remove_);
        row->addStretch();
        column->addLayout(row);
    }
}

// Both callbacks must hold a function: they are called without a check, and an empty std::function
// throws.
Popover* showCardPicker(QWidget* owner, QWidget* slot, std::set<int> used, std::optional<int> current,
                        CardPicker::Pick pick, std::function<void(Popover*)> closed) {
    auto* popover = new Popover(owner);
    QPointer<Popover> guard(popover);
    popover->setContent(new CardPicker(std::move(used), current, [guard, pick = std::move(pick)](std::optional<int> card) {
        pick(card);
        if (guard) guard->close();
    }));
    // With `owner` as the context object, Qt drops this connection once the owner is gone, and
    // `closed` no longer runs.
    QObject::connect(popover, &Popover::dismissed, owner, [popover, closed = std::move(closed)] { closed(popover); });
    popover->showBeside(slot, QRect(0, 0, slot->width(), slot->height()), Popover::Edge::below);
    return popover;
}

}  // namespace brindmoor
