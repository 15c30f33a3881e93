// The Library tab on inputs of the worst shapes a pack file may hold: a positions line
// of a hundred thousand names, thousands of ranges in one list, a line of a hundred
// thousand tags, names too long for the save sheet. Each opens, stays up and shows
// what fits, with work that follows what is shown.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <tuple>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "app/library/range_row.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/shown_text.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/side_panel.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

std::string positionsLine(int count) {
    std::string line = "positions:";
    for (int i = 0; i < count; ++i) line += " P" + std::to_string(i);
    return line + "\n";
}

// "prefix 0: AA" ... one line per range.
std::string rangeLines(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + " " + std::to_string(i) + ": AA\n";
    return text;
}

}  // namespace

// A pack of 100,000 positions stored as the pack and the page to show: the tab starts
// on it and shows every page, and the matrix holds only the cells with a range.
TEST_F(LibraryViewTest, AHundredThousandPositionsOpenOnEveryPage) {
    constexpr int n = 100000;
    writePack("Wide", positionsLine(n) + "P1 call vs P0: AA\nP99999 3-bet vs P5: KK\nP7 call vs P99998 3-bet: QQ\n"
                                         "P99998 open: AA\nP99999 open: KK\n");
    settings->setValue("libraryPack", "Wide");
    settings->setValue("libraryAction", "call");
    open();
    std::optional<SidePanel> panel;
    panel.emplace(*model);
    panel->resize(360, 620);
    panel->show();
    settle();
    ASSERT_EQ(store().packName(), "Wide");
    LibraryView* library = panel->libraryPage();
    SpotMatrix* matrix = library->matrix();
    const std::tuple<int, SpotAction, int, int> pages[] = {
        {1, SpotAction::call, n - 1, n - 1},
        {0, SpotAction::open, 1, n - 1},
        {2, SpotAction::threeBet, n - 1, n - 1},
        {3, SpotAction::vsThreeBet, n - 1, n - 1},
    };
    for (const auto& [segment, action, rows, columns] : pages) {
        SCOPED_TRACE(std::string(rawValue(action)));
        click(library->pagePicker()->segment(segment));
        settle();
        ASSERT_EQ(store().action(), action);
        EXPECT_EQ(matrix->rowCount(), rows);
        EXPECT_EQ(matrix->columnCount(), columns);
        // The page asks for no more height than the eight seats' page: the matrix scrolls.
        EXPECT_LE(panel->minimumSizeHint().height(), 620);
        EXPECT_FALSE(matrix->grab(QRect(0, 0, 300, 200)).isNull());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(matrix)->childCount(),
                  static_cast<int>(std::min<std::int64_t>(matrix->spotCount(), std::numeric_limits<int>::max())));
    }
    click(library->pagePicker()->segment(4));  // the page Other
    settle();
    // The last position never opens: that line is a free range.
    EXPECT_EQ(library->listHeader()->text(), "Ranges of Wide that are not spots \u00B7 1");
    EXPECT_EQ(library->rangeList()->name(0), "P99999 open");

    // Started again on the stored page, Vs 3-bet: the far corner's range is found,
    // and loads.
    panel.reset();
    open();
    show();
    matrix = view->matrix();
    ASSERT_EQ(store().action(), SpotAction::vsThreeBet);
    const auto [r, c] = cellOf(*matrix, {SpotAction::vsThreeBet, "P7", "P99998"});
    ASSERT_NE(matrix->range(r, c), nullptr);
    EXPECT_EQ(matrix->range(r, c)->name(), "P7 call vs P99998 3-bet");
    EXPECT_EQ(matrix->spotPlace(*matrix->spotIndex(r, c)), (std::pair{r, c}));
    matrix->activate(r, c);
    settle();
    EXPECT_EQ(model->selectedPlayer().source->name(), "P7 call vs P99998 3-bet");
}

// Thousands of results are rows of one list: no widget per row, and the last one is
// reached by scrolling and loads with a click.
TEST_F(LibraryViewTest, ThousandsOfRangesAreRowsOfOneList) {
    constexpr int count = 5000;
    writePack("Big", rangeLines("Zq", count));
    open();
    show();
    type("zq");
    EXPECT_EQ(view->listHeader()->text().toStdString(),
              std::to_string(count) + " of " + std::to_string(count + 94) + " ranges");
    ASSERT_EQ(list()->count(), count);
    EXPECT_TRUE(list()->viewport()->findChildren<QWidget*>().isEmpty());
    list()->scrollToBottom();
    settle();
    ASSERT_TRUE(list()->viewport()->rect().contains(rowPoint(*list(), count - 1)));
    QTest::mouseMove(list()->viewport(), rowPoint(*list(), count - 1));
    EXPECT_EQ(list()->hoveredRow(), count - 1);
    clickRow(count - 1);
    EXPECT_EQ(model->selectedPlayer().source->id(), "Big/Zq 4999");
    EXPECT_EQ(tipAt(list()->viewport(), rowPoint(*list(), count - 1)), "Click to load into Player 1");
    closeTips();

    // The same rows after the player's range changed: the list keeps its place.
    const int scrolled = list()->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    setRange(*model, "22+");
    settle();
    EXPECT_EQ(list()->verticalScrollBar()->value(), scrolled);

    // The page Other of a pack of thousands of free ranges is the same list.
    type("");
    store().setPackName("Big");
    click(view->pagePicker()->segment(4));
    settle();
    EXPECT_EQ(view->listHeader()->text().toStdString(),
              "Ranges of Big that are not spots \u00B7 " + std::to_string(count));
    EXPECT_EQ(list()->count(), count);
    EXPECT_EQ(list()->name(count - 1), "Zq 4999");
}

// A line of 100,000 tags: its row keeps only the start of its subtitle, the part that
// can show, worked out once and not again at each paint.
TEST_F(LibraryViewTest, ARangeOfAHundredThousandTagsShowsWhatFits) {
    std::string tags;
    for (int i = 0; i < 100000; ++i) tags += (i ? ", t" : "t") + std::to_string(i);
    const std::string longName(3000, 'N');
    writePack("Tags", "Tagged [" + tags + "]: AA\n" + longName + " [x]: KK\n");
    open();
    show();
    type("tags");
    ASSERT_EQ(list()->count(), 2);
    ASSERT_EQ(list()->saved(0).tags().size(), 100000u);
    const QString subtitle = list()->subtitle(0);
    EXPECT_TRUE(subtitle.startsWith("Tags \u00B7 t0 \u00B7 t1 \u00B7 t2 \u00B7 ")) << subtitle.left(40).toStdString();
    EXPECT_LE(static_cast<size_t>(subtitle.size()), RangeRow::longestShown);
    EXPECT_EQ(list()->subtitle(0).constData(), subtitle.constData());  // kept, not made again
    EXPECT_EQ(static_cast<size_t>(list()->name(1).size()), RangeRow::longestShown);
    EXPECT_EQ(list()->subtitle(1), "Tags \u00B7 x \u00B7 yours");
    // Drawn, lit under the pointer and drawn again.
    EXPECT_FALSE(list()->viewport()->grab().isNull());
    QTest::mouseMove(list()->viewport(), rowPoint(*list(), 0));
    EXPECT_EQ(list()->hoveredRow(), 0);
    EXPECT_FALSE(list()->viewport()->grab().isNull());
    EXPECT_EQ(list()->subtitle(0).constData(), subtitle.constData());

    // The texts alone: the limit cuts at a character and keeps the start.
    const SavedRange& tagged = list()->saved(0);
    EXPECT_EQ(RangeRow::subtitle(tagged, false, 12), "t0 \u00B7 t1 \u00B7 ");
    EXPECT_EQ(RangeRow::subtitle(tagged, false, 10), "t0 \u00B7 t1 ");  // not half of the dot
    EXPECT_TRUE(RangeRow::subtitle(tagged, true).ends_with(" \u00B7 t99999 \u00B7 yours"));
}

// Names of any length leave the save sheet at its width, with Save and Cancel on it;
// a cut line shows the whole text in its tooltip.
TEST_F(LibraryViewTest, TheSaveSheetKeepsItsWidthWithLongNames) {
    const std::string longPack(200, 'L');
    writePack(longPack, "BTN open: AA\n");
    writePack("Seats", "positions: " + std::string(300, 'A') + " " + std::string(300, 'B') + "\n");
    open();
    setRange(*model, "QQ+");
    show();
    click(view->saveButton());
    settle();
    SaveRangeSheet* sheet = view->saveSheet();
    ASSERT_NE(sheet, nullptr);
    const auto onSheet = [&](QWidget* w) {
        const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
        return sheet->rect().contains(r);
    };
    const auto checkWidth = [&] {
        QApplication::sendPostedEvents();
        EXPECT_EQ(sheet->width(), SaveRangeSheet::sheetWidth);
        EXPECT_TRUE(onSheet(sheet->saveButton()));
        EXPECT_TRUE(onSheet(sheet->cancelButton()));
    };
    checkWidth();  // the pack box lists the long pack

    // A new pack of a 300-character name.
    const QString longName(300, 'x');
    sheet->newPackField()->clear();
    QTest::keyClicks(sheet->newPackField(), longName);
    checkWidth();
    EXPECT_TRUE(sheet->locationLabel()->isCut());
    EXPECT_EQ(tipMisreadingAt(sheet->locationLabel(), {2, 2}, sheet->locationLabel()->text()), "");
    closeTips();
    EXPECT_TRUE(sheet->locationLabel()->text().endsWith(longName + ".txt"));
    EXPECT_LE(sheet->locationLabel()->shownLines().size(), 2);
    EXPECT_TRUE(sheet->refusalLabel()->isVisible());  // too long for a file name
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->newPackField()->clear();
    QTest::keyClicks(sheet->newPackField(), "Short");
    checkWidth();
    EXPECT_FALSE(sheet->locationLabel()->isCut());
    EXPECT_FALSE(sheet->refusalLabel()->isVisible());
    EXPECT_TRUE(sheet->locationLabel()->toolTip().isEmpty());

    // The user's pack of the long name, and a pack of two long position names.
    for (const std::string& pack : {longPack, std::string("Seats")}) {
        const int i = sheet->packBox()->findData(QString::fromStdString(pack));
        ASSERT_GE(i, 0);
        sheet->packBox()->setCurrentIndex(i);
        emit sheet->packBox()->activated(i);
        checkWidth();
    }
    EXPECT_EQ(sheet->heroBox()->currentText().toStdString(), std::string(300, 'A'));
    click(sheet->typePicker()->segment(1));  // Other, with a long name
    QTest::keyClicks(sheet->nameField(), QString(400, 'n'));
    checkWidth();
    sheet->reject();
    settle();
}
