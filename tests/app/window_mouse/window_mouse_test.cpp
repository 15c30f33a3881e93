// Mouse work on the whole main window, with the events going the way the window
// system delivers them: to the widget under the pointer, to the widget that took the
// press while a button is held, and to an open popup first (QTEST_QPA_MOUSE_HANDLING,
// set for the whole program).

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/theme/symbol_button.hpp"
#include "app/views/content_view.hpp"
#include "app/views/equity_bar.hpp"
#include "app/views/equity_panel.hpp"
#include "app/views/player_card.hpp"
#include "app/views/players_panel.hpp"
#include "app/views/range_grid_view.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/side_panel.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/suits_popover.hpp"
#include "core/grid.hpp"
#include "app/views/view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// The main window on a large screen, in front.
struct Window {
    explicit Window(AppModelServices services) : app(std::move(services), QRect(0, 0, 1920, 1200)) {
        app.start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.mainWindow(), windowWaitMs));
    }
    MainWindow* window() const { return app.mainWindow(); }
    RangePanel* rangePanel() const { return app.mainWindow()->content()->rangePanel(); }
    RangeGridView* grid() const { return rangePanel()->grid(); }
    // The centre of a grid cell, in the window's coordinates.
    QPoint cell(int i) const {
        return grid()->mapTo(window(), grid()->cellRect(i).center().toPoint());
    }
    QPoint at(QWidget* w, QPoint p) const { return w->mapTo(window(), p); }

    BrindmoorApp app;
};

QWidget* focus() { return QApplication::focusWidget(); }

}  // namespace

TEST_F(ViewTest, DragFromBesideTheGridPaintsFromTheFirstCellItEnters) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    Window w(services());
    AppModel& m = w.app.model();
    resetRange(m, "");

    // Pressed in the range panel's margin left of the grid, dragged right along the top row.
    const QPoint start(w.at(w.rangePanel(), QPoint(PanelBackground::margin / 2, 0)).x(), w.cell(0).y());
    ASSERT_LT(start.x(), w.at(w.grid(), QPoint(0, 0)).x());
    ASSERT_TRUE(w.rangePanel()->rect().contains(w.rangePanel()->mapFrom(w.window(), start)));
    QTest::mousePress(w.window(), Qt::LeftButton, {}, start);
    for (int c = 0; c <= 3; ++c) QTest::mouseMove(w.window(), w.cell(c));
    QTest::mouseRelease(w.window(), Qt::LeftButton, {}, w.cell(3));
    EXPECT_EQ(rangeText(m), "AA,AJs+");
    EXPECT_FALSE(w.grid()->paintAdd().has_value());
    // One undo step for the whole drag.
    m.undo();
    EXPECT_EQ(rangeText(m), "");

    // The first cell entered decides: a drag from outside that enters a full cell removes.
    setRange(m, "AA,AKs");
    QTest::mousePress(w.window(), Qt::LeftButton, {}, start);
    for (int c = 0; c <= 2; ++c) QTest::mouseMove(w.window(), w.cell(c));
    QTest::mouseRelease(w.window(), Qt::LeftButton, {}, w.cell(2));
    EXPECT_EQ(rangeText(m), "");

    // A drag that starts on a control belongs to that control.
    QPushButton* clear = w.rangePanel()->clearButton();
    const QPoint onButton = w.at(clear, clear->rect().center());
    QTest::mousePress(w.window(), Qt::LeftButton, {}, onButton);
    QTest::mouseMove(w.window(), w.cell(13 * 12));
    QTest::mouseMove(w.window(), w.cell(13 * 12 + 1));
    QTest::mouseRelease(w.window(), Qt::LeftButton, {}, w.cell(13 * 12 + 1));
    EXPECT_EQ(rangeText(m), "");
}

TEST_F(ViewTest, DragsThatStartInOtherPanelsNeverPaint) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    Window w(services());
    AppModel& m = w.app.model();
    ContentView* content = w.window()->content();
    const auto caption = [](QWidget* panel, const QString& text) -> QWidget* {
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->text() == text) return label;
        return nullptr;
    };
    QWidget* playersCaption = caption(content->playersPanel(), "PLAYERS");
    QWidget* equityCaption = caption(content->equityPanel(), "EQUITY");
    ASSERT_NE(playersCaption, nullptr);
    ASSERT_NE(equityCaption, nullptr);
    // Between the players column and the range panel, level with the grid's top row.
    const QPoint between(w.at(content->rangePanel(), QPoint(0, 0)).x() - 6, w.cell(0).y());

    const std::pair<const char*, QPoint> starts[] = {
        {"an equity bar", w.at(content->equityPanel()->bars()[0], content->equityPanel()->bars()[0]->rect().center())},
        {"the equity caption", w.at(equityCaption, equityCaption->rect().center())},
        {"the players caption", w.at(playersCaption, playersCaption->rect().center())},
        {"the side panel's margin", w.at(content->sidePanel(), QPoint(PanelBackground::margin / 2, 40))},
        {"the window between the columns", between},
    };
    for (const auto& [what, start] : starts) {
        SCOPED_TRACE(what);
        resetRange(m, "AA");
        ASSERT_FALSE(m.selectedPlayer().undo.has_value());
        QTest::mousePress(w.window(), Qt::LeftButton, {}, start);
        for (int c = 0; c <= 3; ++c) QTest::mouseMove(w.window(), w.cell(c));
        EXPECT_FALSE(w.grid()->paintAdd().has_value());
        QTest::mouseRelease(w.window(), Qt::LeftButton, {}, w.cell(3));
        EXPECT_EQ(rangeText(m), "AA");
        EXPECT_FALSE(m.selectedPlayer().undo.has_value());
    }
}

TEST_F(ViewTest, RightClickOnAnotherCellMovesTheOpenSuitsPopover) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    Window w(services());
    // Cells near the top left, so that the popover fits the test screen to their right.
    const int aks = Grid::suitedCell(12, 11), kk = Grid::pairCell(11), ajo = Grid::offsuitCell(12, 9);

    QTest::mouseClick(w.window(), Qt::RightButton, {}, w.cell(aks));
    ASSERT_EQ(w.grid()->suitCell(), aks);
    ASSERT_NE(w.grid()->suitsPopover(), nullptr);

    // One right click on another cell: the popover shows that cell, beside it.
    for (int cell : {kk, ajo}) {
        QTest::mouseClick(w.window(), Qt::RightButton, {}, w.cell(cell));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.grid()->suitCell(), cell);
        SuitsPopover* popover = w.grid()->suitsPopover();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(popover->cell(), cell);
        EXPECT_TRUE(popover->isVisible());
        const QRect beside = popover->window()->geometry();
        const QPoint anchor = w.grid()->mapToGlobal(w.grid()->cellRect(cell).center().toPoint());
        EXPECT_GT(beside.left(), anchor.x()) << "opens to the right of the cell";
        EXPECT_LE(beside.top(), anchor.y());
        EXPECT_GE(beside.bottom(), anchor.y());
    }
    // A plain click outside still only closes it.
    const std::string range = rangeText(w.app.model());
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.cell(Grid::pairCell(0)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.grid()->suitCell().has_value());
    EXPECT_EQ(rangeText(w.app.model()), range);
}

TEST_F(ViewTest, MouseClicksOnControlsLeaveTheFocusWhereItWas) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    Window w(services());
    RangePanel* panel = w.rangePanel();
    QLineEdit* field = panel->field();
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.at(field, field->rect().center()));
    ASSERT_EQ(focus(), field);

    // All, then Undo, which turns itself off: the focus stays in the field.
    for (QPushButton* b : {panel->allButton(), panel->undoButton()}) {
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.at(b, b->rect().center()));
        EXPECT_EQ(focus(), field) << b->text().toStdString();
    }
    EXPECT_FALSE(panel->undoButton()->isEnabled());
    for (int i = 0; i < panel->brushPicker()->count(); ++i) EXPECT_FALSE(panel->brushPicker()->segment(i)->hasFocus());

    // Adding players up to six hides "Add player"; removing one: no cross takes the focus.
    PlayersPanel* players = w.window()->content()->playersPanel();
    while (players->addButton()->isVisible()) {
        QPushButton* add = players->addButton();
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.at(add, add->rect().center()));
    }
    EXPECT_EQ(focus(), field);
    SymbolButton* cross = players->cards()[1]->removeButton();
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.at(cross, cross->rect().center()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w.app.model().players().size(), 5u);
    EXPECT_EQ(focus(), field);
    for (PlayerCard* card : players->cards()) EXPECT_FALSE(card->removeButton()->hasFocus());

    // A click on a player card leaves it too.
    PlayerCard* card = players->cards()[2];
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, w.at(card, QPoint(card->width() / 2, card->height() - 6)));
    EXPECT_EQ(w.app.model().selected(), 2);
    EXPECT_EQ(focus(), field);

    // The keyboard still moves the focus to the buttons.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_NE(focus(), nullptr);
    EXPECT_NE(focus(), field);
    EXPECT_TRUE(focus()->inherits("QAbstractButton"));
}
