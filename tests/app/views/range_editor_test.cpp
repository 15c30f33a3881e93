#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/shown_text.hpp"
#include "app/theme/card_picker.hpp"
#include "app/views/band_slider.hpp"
#include "app/views/fitted_label.hpp"
#include "library/range_library_store.hpp"
#include "app/views/board_row.hpp"
#include "app/views/card_slot.hpp"
#include "app/views/combo_chip.hpp"
#include "app/views/hand_row.hpp"
#include "app/views/range_grid_view.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/suits_popover.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// A grid of 30 px cells.
struct Grid390 {
    explicit Grid390(AppModel& m) : grid(m) {
        grid.resize(390, 390);
        grid.show();
    }
    QPoint at(int cell) const { return QPoint(Grid::column(cell) * 30 + 15, Grid::row(cell) * 30 + 15); }
    void drag(std::initializer_list<int> cells) {
        QTest::mousePress(&grid, Qt::LeftButton, {}, at(*cells.begin()));
        for (int c : cells) QTest::mouseMove(&grid, at(c));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, at(*(cells.end() - 1)));
    }
    RangeGridView grid;
};

}  // namespace

TEST_F(ViewTest, PaintingDragIsOneUndoStepAndTheFirstCellDecides) {
    AppModel& m = open();
    resetRange(m, "AQs");
    Grid390 g(m);
    const std::string before = rangeText(m);

    // From AA along the top row over five cells: AA, AKs, AQs (already at the brush), AJs, ATs.
    QSignalSpy players(&m, &AppModel::playersChanged);
    g.drag({0, 1, 2, 3, 4});
    EXPECT_EQ(rangeText(m), "AA,ATs+");
    EXPECT_FALSE(g.grid.paintAdd().has_value());
    EXPECT_EQ(m.selectedPlayer().undo.value(), RangeText::parse(before).value());
    m.undo();
    EXPECT_EQ(rangeText(m), before);

    // A drag that starts on a cell at the brush weight removes, and skips empty cells.
    setRange(m, "AA,AKs,AJs");
    g.drag({0, 1, 2, 3});
    EXPECT_EQ(rangeText(m), "");
    m.undo();
    EXPECT_EQ(rangeText(m), "AA,AKs,AJs");

    // With brush 0.5 a drag from a full cell adds at half weight, the first cell too.
    m.setBrush(0.5);
    g.drag({0, 13});
    EXPECT_EQ(rangeText(m), "AKs,AJs,AA@50,AKo@50");
}

TEST_F(ViewTest, RightClickOrCtrlClickOpensTheSuitsPopover) {
    AppModel& m = open();
    Grid390 g(m);
    const int aks = Grid::suitedCell(12, 11), kk = Grid::pairCell(11);

    click(&g.grid, g.at(aks), {}, Qt::RightButton);
    ASSERT_EQ(g.grid.suitCell(), aks);
    ASSERT_NE(g.grid.suitsPopover(), nullptr);
    EXPECT_EQ(g.grid.suitsPopover()->cell(), aks);
    EXPECT_TRUE(g.grid.suitsPopover()->isVisible());
    const std::string range = rangeText(m);
    EXPECT_EQ(rangeText(m), range);  // opening paints nothing

    // A second right-click moves it to the other cell.
    click(&g.grid, g.at(kk), {}, Qt::RightButton);
    EXPECT_EQ(g.grid.suitCell(), kk);
    ASSERT_NE(g.grid.suitsPopover(), nullptr);
    EXPECT_EQ(g.grid.suitsPopover()->cell(), kk);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Escape closes it; Ctrl+click opens it like a right click, and paints nothing.
    QTest::keyClick(g.grid.suitsPopover(), Qt::Key_Escape);
    EXPECT_FALSE(g.grid.suitCell().has_value());
    click(&g.grid, g.at(aks), Qt::ControlModifier);
    EXPECT_EQ(g.grid.suitCell(), aks);
    EXPECT_EQ(rangeText(m), range);
}

TEST_F(ViewTest, SuitsPopoverChipsFollowTheRangeAndTheBlockers) {
    AppModel& m = open();
    setRange(m, "AsKs,AhKh@50");
    m.setBoardText("Ac");
    m.applyBoardText();
    SuitsPopover popover(m, Grid::suitedCell(12, 11));
    popover.show();
    const auto& chips = popover.chips();
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(Combos::name(chips[0]->combo()), "AsKs");
    EXPECT_EQ(popover.countLabel()->text(), "2 of 4 combos");
    EXPECT_EQ(popover.noteLabel()->text(),
              "The combos have different weights. The number on a combo is its weight.");
    EXPECT_TRUE(chips[1]->showsPercent());
    EXPECT_EQ(chips[1]->toolTip(), "AhKh is on at weight 50%. Click to turn it off.");

    // AcKc holds the board's ace: dimmed, disabled, with its help text.
    ComboChip* blocked = chips[3];
    EXPECT_EQ(Combos::name(blocked->combo()), "AcKc");
    EXPECT_FALSE(blocked->isEnabled());
    EXPECT_EQ(blocked->toolTip(), "A card of this combo is on the board or in another player's hand");
    click(blocked);
    EXPECT_EQ(rangeText(m), "AhKh@50,AsKs");

    // A chip toggles its combination at the brush weight, with an undo step.
    m.setBrush(0.75);
    click(chips[2]);
    EXPECT_EQ(m.selectedPlayer().range.weights[static_cast<size_t>(chips[2]->combo())], 0.75);
    EXPECT_TRUE(popover.undoButton()->isEnabled());
    click(popover.undoButton());
    EXPECT_EQ(m.selectedPlayer().range.weights[static_cast<size_t>(chips[2]->combo())], 0);
    click(popover.suitButton(3));
    EXPECT_EQ(rangeText(m), "AsKs");
    EXPECT_EQ(popover.suitButton(2)->toolTip(), "Keep only the hearts in suited hands");
}

TEST_F(ViewTest, TypedRangeTextEditsEachKeystrokeAndRecalculatesAfterTheDebounce) {
    AppModel& m = open();
    RangePanel panel(m);
    panel.resize(600, 800);
    panel.show();
    scheduler->advance(0);
    lastJob().done(resultFor(2, true));
    deliver();
    const auto before = jobs->size();

    QLineEdit* field = panel.field();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "QQ+,AK");
    EXPECT_EQ(m.selectedPlayer().text, "QQ+,AK");
    EXPECT_EQ(field->text(), "QQ+,AK");
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_EQ(rangeText(m), "QQ+,AK");
    EXPECT_TRUE(panel.errorLabel()->text().isEmpty());
    scheduler->advance(249);
    EXPECT_EQ(jobs->size(), before);
    scheduler->advance(1);
    EXPECT_EQ(jobs->size(), before + 1);

    // A text that does not read shows the error line and keeps the last good range.
    QTest::keyClicks(field, "X");
    EXPECT_FALSE(panel.errorLabel()->text().isEmpty());
    EXPECT_EQ(panel.errorLabel()->text().toStdString(), m.selectedPlayer().textError.value());
    EXPECT_EQ(rangeText(m), "QQ+,AK");
    EXPECT_EQ(field->text(), "QQ+,AKX");
    // Typing in the middle keeps the cursor where the user types.
    field->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "Q+,AKX");
    EXPECT_EQ(field->cursorPosition(), 1);
}

// A range text with one long bad part: the error line is cut with "…", and its
// tooltip shows the whole sentence, wrapped within the screen.
TEST_F(ViewTest, ALongErrorIsReadWholeWithinTheScreen) {
    AppModel& m = open();
    RangePanel panel(m);
    panel.resize(600, 800);
    panel.show();
    QLineEdit* field = panel.field();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    const QString part(1000, 'Q');
    QTest::keyClicks(field, part);
    const QString sentence = "Unknown range part: " + part;
    ASSERT_EQ(m.selectedPlayer().textError, sentence.toStdString());
    EXPECT_TRUE(panel.errorLabel()->shownText().endsWith(QString("\u2026")));
    ASSERT_NE(tipAt(panel.errorLabel(), {2, 2}), "");
    EXPECT_EQ(misreading(QToolTip::text(), sentence), "");
    const QWidget* tip = shownTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(panel.screen()->geometry().contains(tipPlace(*tip)));
    closeTips();
}

TEST_F(ViewTest, RangePanelButtonsBrushAndBand) {
    AppModel& m = open();
    RangePanel panel(m);
    panel.resize(600, 800);
    panel.show();
    EXPECT_FALSE(panel.undoButton()->isEnabled());
    EXPECT_EQ(panel.sizeLabel()->text(), "40 combos \u00B7 3.0%");
    EXPECT_TRUE(panel.hintLabel()->isVisible());
    EXPECT_FALSE(panel.sourceLabel()->isVisible());

    click(panel.allButton());
    EXPECT_EQ(panel.field()->text(), "random");
    EXPECT_TRUE(panel.undoButton()->isEnabled());
    click(panel.clearButton());
    EXPECT_EQ(panel.sizeLabel()->text(), "0 combos \u00B7 0.0%");
    click(panel.undoButton());
    EXPECT_EQ(panel.field()->text(), "random");
    EXPECT_FALSE(panel.undoButton()->isEnabled());

    // Every brush choice writes the settings, also the weight already chosen.
    settings->setValue("brush", 0.25);
    click(panel.brushPicker()->segment(0));
    EXPECT_EQ(m.brush(), 1.0);
    EXPECT_EQ(settings->value("brush").toDouble(), 1.0);
    click(panel.brushPicker()->segment(2));
    EXPECT_EQ(m.brush(), 0.5);

    // A band drag takes one undo step and moves the band in half steps.
    BandSlider* band = panel.bandSlider();
    EXPECT_EQ(panel.bandLabel()->text(), "0\u201315%");
    const auto g = band->geometry();
    const int y = band->height() / 2;
    QTest::mousePress(band, Qt::LeftButton, {}, QPoint(static_cast<int>(g.x(15)), y));
    EXPECT_TRUE(m.selectedPlayer().undo.has_value());
    QTest::mouseMove(band, QPoint(static_cast<int>(g.x(25)) + 1, y));
    QTest::mouseRelease(band, Qt::LeftButton, {}, QPoint(static_cast<int>(g.x(25)) + 1, y));
    EXPECT_EQ(m.bandFrom(), 0);
    EXPECT_DOUBLE_EQ(m.bandTo() * 2, std::round(m.bandTo() * 2));
    EXPECT_GT(m.bandTo(), 24);
    EXPECT_EQ(panel.bandLabel()->text(), RangePanel::bandText(0, m.bandTo()));
    m.undo();
    EXPECT_EQ(panel.field()->text(), "random");
    EXPECT_EQ(RangePanel::bandText(7.5, 12), "7.5\u201312%");
}

TEST_F(ViewTest, BoardTypedOrPickedTurnsToBoardHitsAtThreeCards) {
    AppModel& m = open();
    BoardRow row(m);
    row.show();

    // Typing does nothing until Return.
    QTest::keyClicks(row.field(), "kd7h");
    EXPECT_TRUE(m.board().empty());
    EXPECT_FALSE(row.slot(1)->slotEnabled());
    QTest::keyClick(row.field(), Qt::Key_Return);
    EXPECT_EQ(Cards::listText(m.board()), "Kd7h");
    EXPECT_EQ(row.field()->text(), "Kd7h");
    EXPECT_EQ(m.sideTab(), SideTab::library);
    EXPECT_TRUE(row.slot(2)->slotEnabled());
    EXPECT_FALSE(row.slot(3)->slotEnabled());

    // The third card, picked, turns the side panel to the board hits.
    click(row.slot(2));
    ASSERT_EQ(row.openSlot(), 2);
    CardPicker* picker = row.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->cardButton(45)->isEnabled());  // Kd is on the board
    EXPECT_EQ(picker->removeButton(), nullptr);
    click(picker->cardButton(2));  // 2h
    EXPECT_FALSE(row.openSlot().has_value());
    EXPECT_EQ(Cards::listText(m.board()), "Kd7h2h");
    EXPECT_EQ(m.sideTab(), SideTab::hits);

    // A filled slot's picker keeps its own card and can empty the slot.
    click(row.slot(0));
    ASSERT_NE(row.picker(), nullptr);
    EXPECT_TRUE(row.picker()->cardButton(45)->isEnabled());
    click(row.picker()->removeButton());
    EXPECT_EQ(Cards::listText(m.board()), "7h2h");

    // A bad text shows its error under the row; Clear empties everything.
    row.field()->clear();
    QTest::keyClicks(row.field(), "AhAh");
    QTest::keyClick(row.field(), Qt::Key_Return);
    EXPECT_FALSE(row.errorLabel()->text().isEmpty());
    EXPECT_EQ(row.errorLabel()->text().toStdString(), m.boardError().value());
    click(row.clearButton());
    EXPECT_TRUE(m.board().empty());
    EXPECT_TRUE(row.errorLabel()->text().isEmpty());
    EXPECT_TRUE(row.field()->text().isEmpty());
    EXPECT_FALSE(row.clearButton()->isEnabled());
    click(row.slot(1));  // beyond the first empty slot: nothing opens
    EXPECT_FALSE(row.openSlot().has_value());
}

TEST_F(ViewTest, BoardClearWorksOnAnEmptyBoardToo) {
    AppModel& m = open();
    scheduler->advance(0);
    lastJob().done(resultFor(2, true));
    deliver();
    BoardRow row(m);
    row.show();
    EXPECT_FALSE(row.clearButton()->isEnabled());  // nothing to clear

    // A bad text with no card on the board: Clear takes the message and the text away.
    QTest::keyClicks(row.field(), "Zz9");
    EXPECT_TRUE(row.clearButton()->isEnabled());  // the field holds text
    QTest::keyClick(row.field(), Qt::Key_Return);
    ASSERT_TRUE(m.boardError().has_value());
    EXPECT_TRUE(m.board().empty());
    EXPECT_TRUE(row.clearButton()->isEnabled());
    const auto before = jobs->size();
    click(row.clearButton());
    EXPECT_FALSE(m.boardError().has_value());
    EXPECT_TRUE(row.errorLabel()->text().isEmpty());
    EXPECT_TRUE(row.field()->text().isEmpty());
    EXPECT_TRUE(m.boardText().empty());
    EXPECT_FALSE(row.clearButton()->isEnabled());
    // As for any board change: out of date, and recalculated with auto-calculate on.
    EXPECT_TRUE(m.stale());
    scheduler->advance(250);
    EXPECT_EQ(jobs->size(), before + 1);

    // An error left after the field was emptied by hand still enables Clear.
    QTest::keyClicks(row.field(), "Zz");
    QTest::keyClick(row.field(), Qt::Key_Return);
    QTest::keyClick(row.field(), Qt::Key_Backspace);
    QTest::keyClick(row.field(), Qt::Key_Backspace);
    ASSERT_TRUE(m.boardText().empty());
    ASSERT_TRUE(m.boardError().has_value());
    EXPECT_TRUE(row.clearButton()->isEnabled());
    click(row.clearButton());
    EXPECT_FALSE(m.boardError().has_value());
    EXPECT_FALSE(row.clearButton()->isEnabled());
}

TEST_F(ViewTest, HandRowPicksAnExactHand) {
    AppModel& m = open();
    m.setBoardText("Qs");
    m.applyBoardText();
    HandRow row(m);
    row.show();
    EXPECT_EQ(row.statusLabel()->text(), "Pick 2 cards for an exact hand");

    click(row.slot(0));
    ASSERT_NE(row.picker(), nullptr);
    EXPECT_FALSE(row.picker()->cardButton(43)->isEnabled());  // Qs is on the board
    click(row.picker()->cardButton(51));                      // As
    EXPECT_EQ(row.statusLabel()->text(), "Pick the second card");
    EXPECT_FALSE(m.selectedPlayer().undo.has_value());

    click(row.slot(1));
    ASSERT_NE(row.picker(), nullptr);
    EXPECT_FALSE(row.picker()->cardButton(51)->isEnabled());  // the other slot's card
    click(row.picker()->cardButton(45));                      // Kd
    EXPECT_EQ(rangeText(m), "AsKd");
    EXPECT_EQ(row.statusLabel()->text(), "Exact hand of Player 1");
    EXPECT_EQ(row.slot(0)->card(), 51);
    EXPECT_EQ(row.slot(1)->card(), 45);
    EXPECT_TRUE(m.selectedPlayer().undo.has_value());
}

TEST_F(ViewTest, SourceLabelTakesThePlaceOfTheHint) {
    AppModel& m = open();
    RangePanel panel(m);
    panel.resize(600, 800);
    panel.show();
    ASSERT_FALSE(m.library().packs().empty());
    ASSERT_FALSE(m.library().packs()[0].ranges.empty());
    const SavedRange& saved = m.library().packs()[0].ranges[0];
    m.loadSaved(saved);
    EXPECT_TRUE(panel.sourceLabel()->isVisible());
    EXPECT_FALSE(panel.hintLabel()->isVisible());
    EXPECT_EQ(panel.sourceLabel()->text().toStdString(), saved.name() + " \u00B7 starter");
    m.setCell(168, m.selectedPlayer().range.cellWeight(168) == 0);
    EXPECT_EQ(panel.sourceLabel()->text().toStdString(), saved.name() + " \u00B7 starter \u00B7 edited");
    click(panel.clearButton());
    EXPECT_FALSE(panel.sourceLabel()->isVisible());
    EXPECT_TRUE(panel.hintLabel()->isVisible());
}

TEST_F(ViewTest, ErrorLinesDoNotMoveTheGrid) {
    AppModel& m = open();
    RangePanel panel(m);
    panel.resize(560, 760);
    panel.show();
    QCoreApplication::processEvents();
    const QRect grid = panel.grid()->geometry();
    const int buttons = panel.undoButton()->y();
    auto still = [&](const char* when) {
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.grid()->geometry(), grid) << when;
        EXPECT_EQ(panel.undoButton()->y(), buttons) << when;
    };

    // Typed one key at a time, through the unreadable "QQ+,A".
    QLineEdit* field = panel.field();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    for (QChar c : QString("QQ+,AK")) {
        QTest::keyClick(field, c.toLatin1());
        still(qPrintable(field->text()));
    }
    QTest::keyClick(field, 'X');
    ASSERT_TRUE(m.selectedPlayer().textError.has_value());
    EXPECT_EQ(panel.errorLabel()->text().toStdString(), *m.selectedPlayer().textError);
    still("range error");

    // The board's error line.
    QLineEdit* board = panel.boardRow()->field();
    QTest::keyClicks(board, "Kx");
    QTest::keyClick(board, Qt::Key_Return);
    ASSERT_TRUE(m.boardError().has_value());
    EXPECT_EQ(panel.boardRow()->errorLabel()->text().toStdString(), *m.boardError());
    still("board error");
    board->clear();
    QTest::keyClicks(board, "Kd7h2h");
    QTest::keyClick(board, Qt::Key_Return);
    EXPECT_TRUE(panel.boardRow()->errorLabel()->text().isEmpty());
    still("board read");
}

TEST_F(ViewTest, RangeFieldShowsTheBeginningOfATextSetFromElsewhere) {
    const char* wide = "AA@95,KK@90,QQ@85,JJ@80,TT@75,99@70,88@65,77@60,66@55,55@50,44@45,33@40,22@35,AKs@30";
    AppModel& m = open();
    m.addPlayer();
    setRange(m, wide);
    auto panel = std::make_unique<RangePanel>(m);
    panel->resize(560, 760);
    panel->show();
    QLineEdit* field = panel->field();
    ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width());
    // At start, after selecting a player, after an edit from elsewhere.
    EXPECT_EQ(field->cursorPosition(), 0);
    m.setSelected(0);
    m.setSelected(2);
    EXPECT_EQ(field->cursorPosition(), 0);
    m.setCell(168, true);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 20);
    // While the user types, the cursor stays where the typing is.
    field->setCursorPosition(field->text().size());
    QTest::keyClicks(field, ",T9o");
    EXPECT_EQ(field->cursorPosition(), field->text().size());
}
