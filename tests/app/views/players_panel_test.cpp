#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/theme/card_face.hpp"
#include "app/theme/symbol_button.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/dot.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/player_card.hpp"
#include "app/views/players_panel.hpp"
#include "app/shown_text.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// The colour a card draws its player in.
// (Dot has no meta-object of its own, so findChild cannot tell it from other widgets.)
QColor colourOf(PlayerCard* card) {
    for (QWidget* w : card->findChildren<QWidget*>())
        if (auto* dot = dynamic_cast<Dot*>(w)) return dot->color();
    return {};
}

}  // namespace

TEST_F(ViewTest, PlayersAddUpToSixAndRemoveDownToTwo) {
    AppModel& m = open();
    PlayersPanel panel(m);
    panel.resize(260, 700);
    panel.show();

    for (int count = 2; count < 6; ++count) {
        ASSERT_EQ(panel.cards().size(), static_cast<size_t>(count));
        EXPECT_TRUE(panel.addButton()->isVisible());
        for (auto* card : panel.cards()) EXPECT_EQ(card->removeButton()->isVisible(), count >= 3);
        click(panel.addButton());
    }
    ASSERT_EQ(panel.cards().size(), 6u);
    EXPECT_FALSE(panel.addButton()->isVisible());
    EXPECT_EQ(m.selected(), 5);

    for (int count = 6; count > 2; --count) {
        auto cards = panel.cards();
        click(cards[1]->removeButton());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(panel.cards().size(), static_cast<size_t>(count - 1));
        // The cards behind the removed one keep their identity and take the colour of
        // their new position.
        for (size_t i = 1; i < panel.cards().size(); ++i) {
            EXPECT_EQ(panel.cards()[i], cards[i + 1]);
            EXPECT_EQ(colourOf(panel.cards()[i]), Theme::players[i]);
            EXPECT_EQ(panel.cards()[i]->nameLabel()->text(), QString("Player %1").arg(i + 1));
        }
    }
    EXPECT_TRUE(panel.addButton()->isVisible());
    for (auto* card : panel.cards()) EXPECT_FALSE(card->removeButton()->isVisible());
    click(panel.cards()[0]->removeButton());  // hidden: nothing happens
    EXPECT_EQ(m.players().size(), 2u);
}

TEST_F(ViewTest, ClickingACardSelectsItsPlayer) {
    AppModel& m = open();
    m.addPlayer();
    m.setSelected(0);
    PlayersPanel panel(m);
    panel.resize(260, 700);
    panel.show();
    auto cards = panel.cards();

    QSignalSpy selected(&m, &AppModel::selectedChanged);
    click(cards[1], {cards[1]->width() - 30, cards[1]->height() - 6});  // an empty part of the card
    EXPECT_EQ(m.selected(), 1);
    EXPECT_TRUE(cards[1]->isSelected());
    EXPECT_FALSE(cards[0]->isSelected());
    click(cards[1]);
    EXPECT_EQ(selected.count(), 1);  // the selected card again changes nothing

    // The cross removes and does not select.
    click(cards[2]->removeButton());
    EXPECT_EQ(m.players().size(), 2u);
    EXPECT_EQ(m.selected(), 1);
}

TEST_F(ViewTest, CardShowsRangeTextSizeExactHandAndEquity) {
    AppModel& m = open();
    PlayersPanel panel(m);
    panel.resize(260, 700);
    panel.show();
    PlayerCard* card = panel.cards()[0];

    struct Case {
        const char* text;
        const char* shown;
        const char* count;
        bool faces;
    };
    const Case cases[] = {
        {"", "No hands", "0 combos \u00B7 0.0%", false},
        {"random", "random", "1,326 combos \u00B7 100.0%", false},
        {"AhKd@50", "AhKd@50", "0.5 combos \u00B7 0.0%", true},
        {"AA,KK", "KK+", "12 combos \u00B7 0.9%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setRange(m, c.text);
        EXPECT_EQ(card->rangeText()->text(), c.shown);
        EXPECT_EQ(card->countLabel()->text(), c.count);
        EXPECT_EQ(card->cardFace(0)->isVisible(), c.faces);
    }
    EXPECT_EQ(card->cardFace(0)->card(), 50);  // Ah first, the higher card
    EXPECT_EQ(card->cardFace(1)->card(), 45);

    // A range text longer than the card's two lines is cut, and read whole on hover.
    setRange(m, "AhKd,AsQc,AdJh,AcTs,KhQd,KsJc,KdTh,KcQs,QhJd,QsTc,QdJh,QcTs,JhTd,JsTc,Jd9h,Jc9s,Th9d,Ts9c,Td8h,Tc8s");
    EXPECT_TRUE(card->rangeText()->isCut());
    EXPECT_EQ(tipAt(card->rangeText(), {2, 2}), card->rangeText()->text());
    setRange(m, "AA");
    EXPECT_EQ(tipAt(card->rangeText(), {2, 2}), "");
    closeTips();

    // A range text breaks between its parts, never inside a hand or a part such as
    // "KK-QQ"; what is drawn is the text itself.
    // The first as the solver sends it, the second as typed.
    for (const QString& whole : {QString("KK-QQ,AdAc,AsAc,AsAd,AcKc,AdKd,AsKs,Ac5c,Ad5d,As5s"),
                                 QString("AdAc,AsAc,AsAd,AcKc,AdKd,22,KK-QQ,Ac5c,Ad5d,As5s")}) {
        SCOPED_TRACE(whole.toStdString());
        if (whole.startsWith("KK")) setRange(m, whole.toStdString().c_str());
        else m.editText(whole.toStdString());
        ASSERT_EQ(card->rangeText()->text(), whole);
        const QStringList lines = card->rangeText()->shownLines();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_FALSE(card->rangeText()->isCut());
        EXPECT_EQ(lines.join("").toStdString(), whole.toStdString());
        EXPECT_TRUE(lines[0].endsWith(",")) << lines[0].toStdString();
    }

    // Equity only for a result of the current players; dimmed while out of date.
    EXPECT_FALSE(card->equityLabel()->isVisible());
    scheduler->advance(250);
    auto r = resultFor(2, true);
    r.players[0].equity = 0.4523;
    lastJob().done(r);
    deliver();
    EXPECT_TRUE(card->equityLabel()->isVisible());
    EXPECT_EQ(card->equityLabel()->text(), "45.23%");
    EXPECT_EQ(card->equityLabel()->palette().color(QPalette::WindowText).alphaF(), 1.0f);
    m.setCell(1, true);
    EXPECT_TRUE(card->equityLabel()->isVisible());
    EXPECT_NEAR(card->equityLabel()->palette().color(QPalette::WindowText).alphaF(), 0.45, 0.01);
    m.addPlayer();
    EXPECT_FALSE(panel.cards()[0]->equityLabel()->isVisible());
}

TEST_F(ViewTest, CardsFitTheColumnWithExactHandsEquitiesAndCrosses) {
    AppModel& m = open();
    while (m.players().size() < 6) m.addPlayer();
    m.setSelected(1);
    setRange(m, "AsKd");
    m.setSelected(4);
    setRange(m, "7c2d");
    m.setSelected(0);
    setRange(m, "AA,KK@90,QQ@80,JJ@70,TT@60,99@50,88@40,77@30,66@20,55@10,AKs@95,AQs@85,AJs@75,ATs@65,KQs@55");
    scheduler->advance(250);
    auto r = resultFor(6, true);
    r.players[1].equity = 0.6523;
    lastJob().done(r);
    deliver();

    // The column's own width, with room for a few cards only, so that it scrolls down.
    PlayersPanel panel(m);
    panel.resize(260, 420);
    panel.show();
    QCoreApplication::processEvents();
    auto* scroll = panel.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    const int room = scroll->viewport()->width();

    for (PlayerCard* card : panel.cards()) {
        SCOPED_TRACE(card->nameLabel()->text().toStdString());
        EXPECT_LE(card->mapTo(scroll->viewport(), QPoint(card->width(), 0)).x(), room);
        SymbolButton* cross = card->removeButton();
        ASSERT_TRUE(cross->isVisible());
        EXPECT_LE(cross->mapTo(scroll->viewport(), QPoint(cross->width(), 0)).x(), room - 10);
        if (QRect(cross->mapTo(scroll->viewport(), QPoint(0, 0)), cross->size()).intersects(scroll->viewport()->rect())) {
            EXPECT_EQ(cross->visibleRegion().boundingRect().width(), cross->width());
        }
    }
    EXPECT_TRUE(panel.cards()[1]->cardFace(0)->isVisible());
    EXPECT_TRUE(panel.cards()[1]->equityLabel()->isVisible());
    // The name gives way to the hole cards, the equity and the cross: cut, it is read
    // whole on hover.
    FittedLabel* name = panel.cards()[1]->nameLabel();
    ASSERT_TRUE(name->isCut()) << name->shownText().toStdString();
    EXPECT_EQ(tipAt(name, {2, 2}), "Player 2");
    closeTips();
    EXPECT_TRUE(panel.cards()[0]->rangeText()->shownLines().last().endsWith(QChar(0x2026)))
        << panel.cards()[0]->rangeText()->text().toStdString();

    // The column never scrolls sideways, not even by a sideways wheel.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    QWheelEvent wheel(QPointF(50, 50), scroll->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(-120, 0),
                      QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(panel.cards()[0]->mapTo(scroll->viewport(), QPoint(0, 0)).x(), 0);
}
