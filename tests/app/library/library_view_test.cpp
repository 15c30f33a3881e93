// The Library tab driven as a user drives it, on the offscreen platform: search, the
// pack menu, the pages, the matrix, the rows, their menus, the confirmations and the
// save sheet, on a temporary pack folder and settings file.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/library/library_view.hpp"
#include "app/library/range_thumb.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/library/spot_matrix.hpp"
#include "app/shown_text.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/player_card.hpp"
#include "app/views/players_panel.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/side_panel.hpp"
#include "library/library_fixtures.hpp"
#include "library/range_library.hpp"
#include "library/starter_packs.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;
namespace fs = std::filesystem;


// ---- search, pack menu and pages

TEST_F(LibraryViewTest, SearchShowsResultsOnlyForARealQuery) {
    open();
    show();
    type("  \t ");
    EXPECT_TRUE(view->pagePicker()->isVisible());
    EXPECT_TRUE(view->spotPage()->isVisible());
    EXPECT_FALSE(view->listPage()->isVisible());

    type("zz top");
    EXPECT_FALSE(view->pagePicker()->isVisible());
    EXPECT_EQ(view->listHeader()->text(), "No range matches. Try fewer words.");
    EXPECT_EQ(list()->count(), 0);

    type("8max");
    EXPECT_EQ(view->listHeader()->text(), "94 of 94 ranges");
    EXPECT_EQ(list()->count(), 94);
    type("bb call btn");  // "bb" is in the pack's name
    EXPECT_EQ(view->listHeader()->text(), "14 of 94 ranges");
    type("squeeze");
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->saved(0).name(), "Squeeze vs an open and a call");
    EXPECT_EQ(list()->subtitle(0), "8max-100bb · squeeze · 3-bet · starter");

    // From the page Other a query shows the results; clearing it brings Other back.
    type("");
    click(view->pagePicker()->segment(4));
    settle();
    type("squeeze");
    EXPECT_EQ(view->listHeader()->text(), "1 of 94 ranges");
    type("");
    EXPECT_EQ(view->listHeader()->text(), "Ranges of 8max-100bb that are not spots \u00B7 3");
    EXPECT_EQ(list()->count(), 3);
    EXPECT_TRUE(view->pagePicker()->isVisible());
}

TEST_F(LibraryViewTest, PackMenuListsPacksAndWritesEveryChoice) {
    writePack("Mine", "BTN open: AA\nbad line\n");
    open();
    show();
    QMenu* menu = view->packButton()->menu();
    EXPECT_EQ(menuTexts(menu), (QStringList{"8max-100bb \u00B7 starter [x]", "Mine"}));
    EXPECT_TRUE(view->packButton()->text().startsWith("8max-100bb"));
    EXPECT_EQ(tipAt(view->packButton(), {2, 2}), "Range pack");
    closeTips();

    settings->remove("libraryPack");
    menu->actions()[1]->trigger();  // the selected pack again
    settle();
    EXPECT_EQ(settings->value("libraryPack").toString(), "8max-100bb");
    menu->actions()[2]->trigger();
    settle();
    EXPECT_EQ(store().packName(), "Mine");
    EXPECT_EQ(view->footerText()->text(), "Mine.txt \u00B7 Line 2: bad line has no range.");

    // A name no pack carries: listed last and checked, an empty matrix of the eight
    // default positions, no orange footer.
    store().setPackName("Gone");
    settle();
    EXPECT_EQ(menuTexts(menu), (QStringList{"8max-100bb \u00B7 starter", "Mine", "Gone [x]"}));
    EXPECT_EQ(view->matrix()->columnCount(), 7);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(view->matrix()->range(0, c), nullptr);
    EXPECT_EQ(view->footerText(), nullptr);
    click(view->pagePicker()->segment(4));
    settle();
    EXPECT_EQ(view->listHeader()->text(), "No other ranges in Gone. Save one with Type: Other.");
}

TEST_F(LibraryViewTest, OtherThenCallShowsTheCallPage) {
    open();
    show();
    settings->remove("libraryAction");
    click(view->pagePicker()->segment(4));
    settle();
    EXPECT_TRUE(store().showOthers());
    EXPECT_EQ(store().action(), SpotAction::open);
    EXPECT_FALSE(settings->contains("libraryAction"));  // Other is not stored
    click(view->pagePicker()->segment(1));
    settle();
    EXPECT_FALSE(store().showOthers());
    EXPECT_EQ(store().action(), SpotAction::call);
    EXPECT_EQ(settings->value("libraryAction").toString(), "call");
    EXPECT_EQ(view->matrix()->rowCount(), 7);
    EXPECT_EQ(view->pagePicker()->current(), 1);
}

// The header over the list of the page Other wraps a long pack name onto as many lines
// as it needs, between words or, for a word longer than a line, inside it; at the side
// panel's width and narrower, and the list starts under it.
TEST_F(LibraryViewTest, TheListHeaderShowsALongPackNameWhole) {
    const struct {
        std::string pack;
        QString header;
    } cases[] = {
        {"A pack with a long name to show the header of the Other page",
         "Ranges of A pack with a long name to show the header of the Other page that are not spots \u00B7 1"},
        {"Apacknamedwithonewordthatislongerthananylineoftheheaderoverthelist",
         "Ranges of Apacknamedwithonewordthatislongerthananylineoftheheaderoverthelist that are not spots \u00B7 1"},
    };
    for (const auto& c : cases) writePack(c.pack, "Mine: AA\n");
    open();
    show();
    ClampedText* header = view->listHeader();
    const QFontMetricsF metrics(header->font());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        QAction* item = nullptr;
        for (QAction* action : view->packButton()->menu()->actions())
            if (action->text() == QString::fromStdString(c.pack)) item = action;
        ASSERT_NE(item, nullptr);
        item->trigger();
        settle();
        click(view->pagePicker()->segment(4));
        settle();
        ASSERT_TRUE(view->listPage()->isVisible());
        ASSERT_EQ(list()->count(), 1);
        EXPECT_EQ(header->text().toStdString(), c.header.toStdString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(header)->text(QAccessible::Name).toStdString(),
                  c.header.toStdString());

        // The side panel's width, and the narrowest the view takes.
        for (int width : {332, view->minimumSizeHint().width()}) {
            SCOPED_TRACE(width);
            view->resize(width, 580);
            settle();
            const QStringList lines = header->shownLines();
            EXPECT_EQ(lines.join(QString()).toStdString(), c.header.toStdString());
            EXPECT_GT(lines.size(), 1);
            EXPECT_FALSE(header->isCut());
            // Every line is drawn inside the header, which keeps to the view's width.
            EXPECT_LE(header->width(), width);
            for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), header->width());
            EXPECT_GE(header->height(), static_cast<int>(lines.size() * metrics.lineSpacing()));
            // The list starts under the header's last line, and still shows its row.
            const int headerBottom = header->mapTo(view.get(), QPoint(0, header->height())).y();
            EXPECT_GE(list()->mapTo(view.get(), QPoint(0, 0)).y(), headerBottom);
            EXPECT_TRUE(list()->viewport()->rect().contains(rowPoint(*list(), 0)));
        }
        view->resize(332, 580);
        settle();
    }
}

TEST_F(LibraryViewTest, TheCaptionFollowsThePointer) {
    writePack("Mine", "CO open: AA\n");
    open();
    show();
    const std::string plain = LibraryView::caption(SpotAction::open, "8max-100bb");
    EXPECT_EQ(view->captionText()->text().toStdString(), plain);
    SpotMatrix* matrix = view->matrix();
    QTest::mouseMove(matrix, centreOf(*matrix, {SpotAction::open, "BTN", std::nullopt}));
    settle();
    EXPECT_EQ(view->captionText()->text().toStdString(), SpotMatrix::hoverText(starterRange("BTN open")));
    QTest::mouseMove(matrix, {2, 2});  // over no cell
    settle();
    EXPECT_EQ(view->captionText()->text().toStdString(), plain);

    store().setPackName("Mine");
    settle();
    QTest::mouseMove(matrix, centreOf(*matrix, {SpotAction::open, "UTG", std::nullopt}));
    settle();
    EXPECT_EQ(view->captionText()->text(), "UTG open is empty \u00B7 click to save Player 1's range here");
    EXPECT_EQ(matrix->accessibleText(0, 0), "UTG open, empty");
    EXPECT_EQ(matrix->accessibleText(0, 4), "CO open, yours");
}

// ---- loading and the bottom bar

TEST_F(LibraryViewTest, AClickOnAPictureLoadsItWithOneUndoStep) {
    open();
    resetRange(*model, "AA");
    show();
    store().setAction(SpotAction::call);
    settle();
    SpotMatrix* matrix = view->matrix();
    click(matrix, centreOf(*matrix, {SpotAction::call, "BB", "BTN"}));
    settle();
    const SavedRange& call = starterRange("BB call vs BTN");
    EXPECT_EQ(model->selectedPlayer().range, call.range());
    EXPECT_EQ(model->selectedPlayer().source->id(), call.id());
    EXPECT_EQ(view->saveButton()->text(), "Save as\u2026");
    ASSERT_TRUE(view->undoButton()->isEnabled());
    click(view->undoButton());
    settle();
    EXPECT_EQ(rangeText(*model), "AA");
    EXPECT_FALSE(view->undoButton()->isEnabled());
}

TEST_F(LibraryViewTest, SaveNeedsAWeightAndNamesThePlayer) {
    open();
    resetRange(*model, "");
    show();
    EXPECT_FALSE(view->saveButton()->isEnabled());
    model->setCell(0, true);
    settle();
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->saveButton()->text(), "Save Player 1's range\u2026");
    EXPECT_EQ(tipAt(view->saveButton(), {2, 2}), "Save the range of Player 1 in a pack");
    closeTips();
    model->loadSaved(starterRange("BTN open"));
    settle();
    EXPECT_EQ(view->saveButton()->text(), "Save as\u2026");
    model->fillRange();
    settle();
    EXPECT_EQ(view->saveButton()->text(), "Save Player 1's range\u2026");
}

// ---- the save sheet

TEST_F(LibraryViewTest, AnEmptyCellOpensTheSheetOnItsSpot) {
    const std::string text = "# mine\nCO open: AA\n";
    writePack("Mine", text);
    open();
    setRange(*model, "KK+");
    show();
    store().setPackName("Mine");
    settle();
    SpotMatrix* matrix = view->matrix();
    click(matrix, centreOf(*matrix, {SpotAction::open, "HJ", std::nullopt}));
    settle();
    SaveRangeSheet* sheet = view->saveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(sheet->choices().finalName(), "HJ open");
    EXPECT_EQ(sheet->packBox()->currentText(), "Mine");
    EXPECT_EQ(sheet->locationLabel()->text(), "Saved as: HJ open  \u00B7  in Mine.txt");
    EXPECT_FALSE(sheet->rowShown(sheet->villainBox()));
    EXPECT_FALSE(sheet->rowShown(sheet->nameField()));
    EXPECT_FALSE(sheet->rowShown(sheet->newPackField()));

    // Cancel writes nothing.
    click(sheet->cancelButton());
    settle();
    EXPECT_EQ(view->saveSheet(), nullptr);
    EXPECT_EQ(readPack("Mine"), text);

    // Save writes the line and shows the page of its action.
    click(matrix, centreOf(*matrix, {SpotAction::open, "HJ", std::nullopt}));
    settle();
    sheet = view->saveSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->actionBox()->setCurrentIndex(1);
    emit sheet->actionBox()->activated(1);
    EXPECT_TRUE(sheet->rowShown(sheet->villainBox()));
    EXPECT_EQ(sheet->choices().finalName(), "HJ call vs UTG");
    QTest::keyClicks(sheet->tagsField(), "read");
    click(sheet->saveButton());
    settle();
    EXPECT_EQ(view->saveSheet(), nullptr);
    EXPECT_EQ(readPack("Mine"), text + "HJ call vs UTG [read]: KK+\n");
    EXPECT_EQ(store().action(), SpotAction::call);
    EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/HJ call vs UTG");
    EXPECT_EQ(view->saveButton()->text(), "Save as\u2026");
}

TEST_F(LibraryViewTest, TheSheetSwitchesItsRowsWithTheChoices) {
    writePack("Mine", "CO open: AA\n");
    open();
    show();
    click(view->saveButton());
    settle();
    SaveRangeSheet* sheet = view->saveSheet();
    ASSERT_NE(sheet, nullptr);
    // Without a source on the starter pack: a user pack based on it does not exist, so
    // the link choice; the pack list has the user's pack, a divider and the new packs.
    EXPECT_EQ(sheet->packBox()->currentText(), "New pack based on 8max-100bb\u2026");
    EXPECT_EQ(sheet->packBox()->count(), 4);
    EXPECT_TRUE(sheet->rowShown(sheet->newPackField()));
    EXPECT_EQ(sheet->newPackField()->text(), "8max-100bb mine");
    EXPECT_TRUE(sheet->linkLabel()->isVisible());

    click(sheet->typePicker()->segment(1));  // Other
    EXPECT_FALSE(sheet->rowShown(sheet->actionBox()));
    EXPECT_FALSE(sheet->rowShown(sheet->heroBox()));
    EXPECT_TRUE(sheet->rowShown(sheet->nameField()));
    EXPECT_EQ(sheet->locationLabel()->text(), "Give the range a name.");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->nameField(), "Nit 3-bet");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());

    sheet->newPackField()->clear();
    QTest::keyClicks(sheet->newPackField(), "mine");
    EXPECT_TRUE(sheet->takenLabel()->isVisible());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());

    sheet->packBox()->setCurrentIndex(0);
    emit sheet->packBox()->activated(0);
    EXPECT_EQ(sheet->choices().pack(), "Mine");
    EXPECT_FALSE(sheet->rowShown(sheet->newPackField()));
    EXPECT_FALSE(sheet->takenLabel()->isVisible());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->reject();
    settle();
}

// ---- replace and delete

TEST_F(LibraryViewTest, ReplaceRewritesOneLineAndNoOtherByte) {
    const std::string before = "# Mine\r\nBTN open: AA\r\n\r\nLimp [read]: 22+\r\nCO open: KK\r\n";
    writePack("Mine", before);
    open();
    setRange(*model, "QQ+,AKs");
    show();
    store().setPackName("Mine");
    settle();
    SpotMatrix* matrix = view->matrix();

    // Cancel in the confirmation writes nothing.
    chooseFromMenu(matrix, centreOf(*matrix, {SpotAction::open, "BTN", std::nullopt}), "Replace with Player 1's range\u2026");
    QMessageBox* box = view->replaceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Save Player 1's range as BTN open?");
    EXPECT_EQ(box->informativeText(), "Your saved range in Mine.txt becomes the range of Player 1.");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    buttonOf(box, "Cancel")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), before);
    EXPECT_EQ(view->replaceBox(), nullptr);

    chooseFromMenu(matrix, centreOf(*matrix, {SpotAction::open, "BTN", std::nullopt}), "Replace with Player 1's range\u2026");
    buttonOf(view->replaceBox(), "Replace")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "# Mine\r\nBTN open: QQ+,AKs\r\n\r\nLimp [read]: 22+\r\nCO open: KK\r\n");
    EXPECT_EQ(store().error(), std::nullopt);
    EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/BTN open");
    EXPECT_EQ(model->selectedPlayer().source->range(), model->selectedPlayer().range);
}

TEST_F(LibraryViewTest, BackToStarterBringsTheStarterRangeBack) {
    writePack("Mine", "based on: 8max-100bb\nBTN open: AA\n");
    open();
    show();
    store().setPackName("Mine");
    settle();
    SpotMatrix* matrix = view->matrix();
    const auto [r, c] = cellOf(*matrix, {SpotAction::open, "BTN", std::nullopt});
    ASSERT_EQ(matrix->range(r, c)->origin(), RangeOrigin::mine);
    EXPECT_EQ(matrix->accessibleText(r, c), "BTN open, yours, in place of the starter");

    chooseFromMenu(matrix, matrix->cellRect(r, c).center(), "Back to starter\u2026");
    QMessageBox* box = view->deleteBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Back to the starter BTN open?");
    buttonOf(box, "Cancel")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "based on: 8max-100bb\nBTN open: AA\n");

    chooseFromMenu(matrix, matrix->cellRect(r, c).center(), "Back to starter\u2026");
    buttonOf(view->deleteBox(), "Back to starter")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "based on: 8max-100bb\n");
    EXPECT_EQ(matrix->range(r, c)->origin(), RangeOrigin::starter);
    EXPECT_EQ(matrix->range(r, c)->range(), starterRange("BTN open").range());

    // A starter range in the pack: saving over it puts the user's version in its place.
    setRange(*model, "22+");
    settle();
    chooseFromMenu(matrix, matrix->cellRect(r, c).center(), "Save Player 1's range as mine\u2026");
    box = view->replaceBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText().toStdString(), LibraryView::replaceMessage("Player 1", *matrix->range(r, c)));
    buttonOf(box, "Save as mine")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "based on: 8max-100bb\nBTN open: 22+\n");
    EXPECT_TRUE(matrix->range(r, c)->replacesStarter());
    EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/BTN open");
}

TEST_F(LibraryViewTest, SavingOverTheStarterPackOpensTheSheet) {
    open();
    show();
    SpotMatrix* matrix = view->matrix();
    chooseFromMenu(matrix, centreOf(*matrix, {SpotAction::open, "CO", std::nullopt}), "Save Player 1's range as mine\u2026");
    EXPECT_EQ(view->replaceBox(), nullptr);
    ASSERT_NE(view->saveSheet(), nullptr);
    EXPECT_EQ(view->saveSheet()->choices().finalName(), "CO open");
    EXPECT_EQ(view->saveSheet()->choices().pack(), SaveRangeChoices::linkValue("8max-100bb"));
    // A new request replaces the sheet shown.
    click(view->pagePicker()->segment(4));
    settle();
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 1), "Save Player 1's range as mine\u2026");
    ASSERT_NE(view->saveSheet(), nullptr);
    EXPECT_FALSE(view->saveSheet()->choices().isSpot());
    EXPECT_EQ(view->saveSheet()->choices().name(), "Squeeze vs an open and a call");
    EXPECT_EQ(view->saveSheet()->choices().tags(), "squeeze, 3-bet");
    view->saveSheet()->reject();
    settle();
}

// A write that fails shows the store's error in red and leaves the player's source
// as it was, from the confirmation and from the sheet.
// A footer sentence cut after its two lines can be read whole in its tooltip; one
// that fits has none.
TEST_F(LibraryViewTest, AFooterCutAfterItsTwoLinesCanBeReadWhole) {
    std::string lines;
    for (int i = 0; i < 50'001; ++i) lines += "#\n";
    writePack("Big", lines);
    writePack("Mine", "BTN open: AA\nbad line\n");
    open();
    show();
    const std::string note =
        "Big.txt is too large for a range pack (more than 16 MB or 50,000 lines), so Brindmoor does not read it. "
        "Split it into smaller packs.";
    ASSERT_EQ(store().fileNote(), note);
    ClampedText* footer = view->footerText();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isCut());
    EXPECT_EQ(tipMisreadingAt(footer, {2, 2}, QString::fromStdString(note)), "");

    store().save("CO open", {}, RangeText::parse("KK").value(), "Big", std::nullopt);
    settle();
    const std::string error = "Could not save: Big.txt is too large for a range pack (more than 16 MB or 50,000 "
                              "lines), so Brindmoor does not change it. Split it into smaller packs.";
    ASSERT_EQ(store().error(), error);
    footer = view->footerText();
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isCut());
    EXPECT_EQ(tipMisreadingAt(footer, {2, 2}, QString::fromStdString(error)), "");
    closeTips();

    writePack("Big", "# split\n");
    store().save("CO open", {}, RangeText::parse("KK").value(), "Big", std::nullopt);
    store().setPackName("Mine");
    settle();
    footer = view->footerText();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), "Mine.txt \u00B7 Line 2: bad line has no range.");
    EXPECT_FALSE(footer->isCut());
    EXPECT_EQ(footer->toolTip(), "");
}

TEST_F(LibraryViewTest, AFailedWriteShowsTheErrorAndKeepsTheSource) {
    writePack("Mine", "BTN open: AA\nCO open: KK\n");
    open();
    show();
    model->loadSaved(starterRange("UTG open"));
    model->setCell(0, false);  // an edit that keeps the source
    store().setPackName("Mine");
    settle();
    const auto source = model->selectedPlayer().source;
    ASSERT_TRUE(source.has_value());
    fs::permissions(packPath("Mine"), fs::perms::owner_read);
    SpotMatrix* matrix = view->matrix();
    {
        fixtures::PermissionsObeyed obeyed;
        chooseFromMenu(matrix, centreOf(*matrix, {SpotAction::open, "BTN", std::nullopt}),
                       "Replace with Player 1's range\u2026");
        buttonOf(view->replaceBox(), "Replace")->click();
        settle();
    }
    EXPECT_EQ(readPack("Mine"), "BTN open: AA\nCO open: KK\n");
    ASSERT_NE(view->footerText(), nullptr);
    EXPECT_TRUE(view->footerText()->text().startsWith("Could not save: "));
    EXPECT_EQ(model->selectedPlayer().source->id(), source->id());

    click(matrix, centreOf(*matrix, {SpotAction::open, "HJ", std::nullopt}));
    settle();
    ASSERT_NE(view->saveSheet(), nullptr);
    {
        fixtures::PermissionsObeyed obeyed;
        click(view->saveSheet()->saveButton());
        settle();
    }
    EXPECT_EQ(view->saveSheet(), nullptr);  // closes anyway
    EXPECT_EQ(readPack("Mine"), "BTN open: AA\nCO open: KK\n");
    EXPECT_TRUE(view->footerText()->text().startsWith("Could not save: "));
    EXPECT_EQ(model->selectedPlayer().source->id(), source->id());
    fs::permissions(packPath("Mine"), fs::perms::owner_read | fs::perms::owner_write);
}

// ---- rows, cells and menus that change the library from their own handlers

TEST_F(LibraryViewTest, RowsCellsAndMenusSurviveTheirOwnActions) {
    writePack("Mine", "based on: 8max-100bb\nBTN open: AA\nLimp: 22+\nMin-raise: KK\n");
    open();
    show();
    store().setPackName("Mine");
    type("mine");  // the user's three ranges
    ASSERT_EQ(list()->count(), 3);

    clickRow(1);  // load from a row
    EXPECT_EQ(model->selectedPlayer().source->name(), "Limp");
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 2), "Load into Player 1");
    EXPECT_EQ(model->selectedPlayer().source->name(), "Min-raise");
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 2), "Delete\u2026");  // delete from a row's menu
    buttonOf(view->deleteBox(), "Delete")->click();
    settle();
    ASSERT_EQ(list()->count(), 2);
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 1), "Replace with Player 1's range\u2026");
    buttonOf(view->replaceBox(), "Replace")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "based on: 8max-100bb\nBTN open: AA\nLimp: KK\n");

    type("");
    SpotMatrix* matrix = view->matrix();
    const QPoint btn = centreOf(*matrix, {SpotAction::open, "BTN", std::nullopt});
    click(matrix, btn);  // load from a cell
    settle();
    EXPECT_EQ(model->selectedPlayer().source->name(), "BTN open");
    chooseFromMenu(matrix, btn, "Load into Player 1");
    chooseFromMenu(matrix, btn, "Back to starter\u2026");
    buttonOf(view->deleteBox(), "Back to starter")->click();
    settle();
    EXPECT_EQ(readPack("Mine"), "based on: 8max-100bb\nLimp: KK\n");
    // Another copy of the program changed the folder: the next reload shows it.
    writePack("Mine", "based on: 8max-100bb\n");
    store().reload();
    settle();
    click(view->pagePicker()->segment(4));
    settle();
    EXPECT_EQ(list()->count(), 3);  // the starter's free ranges only
}

// The rows from the keyboard: Return loads the current row, the menu key opens its
// menu; the pointer is a hand over a row only.
TEST_F(LibraryViewTest, TheListAnswersTheKeyboardAndThePointer) {
    writePack("Mine", "BTN open: AA\nLimp: 22+\nMin-raise: KK\n");
    open();
    show();
    type("mine");
    ASSERT_EQ(list()->count(), 3);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(list()->currentIndex().row(), 1);
    QTest::keyClick(list(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->selectedPlayer().source->name(), "Limp");
    // The menu key names no row: the menu is the current row's.
    bool chosen = false;
    QTimer::singleShot(0, [&] { chosen = pickFromOpenMenu("Delete\u2026"); });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, {0, 0}, list()->viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(list()->viewport(), &key);
    settle();
    EXPECT_TRUE(chosen);
    ASSERT_NE(view->deleteBox(), nullptr);
    EXPECT_EQ(view->deleteBox()->text(), "Delete Limp?");
    buttonOf(view->deleteBox(), "Cancel")->click();
    settle();

    QTest::mouseMove(list()->viewport(), rowPoint(*list(), 2));
    EXPECT_EQ(list()->hoveredRow(), 2);
    EXPECT_EQ(list()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(list()->viewport(), list()->rowRect(2).bottomLeft() + QPoint(10, 30));  // below the rows
    EXPECT_EQ(list()->hoveredRow(), std::nullopt);
    EXPECT_EQ(list()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LibraryViewTest, TheSidePanelShowsTheTabAndReReadsOnActivation) {
    open();
    SidePanel panel(*model);
    panel.resize(360, 620);
    panel.show();
    settle();
    EXPECT_EQ(panel.currentContent(), panel.libraryPage());
    LibraryView* library = panel.libraryPage();
    EXPECT_EQ(menuTexts(library->packButton()->menu()), (QStringList{"8max-100bb \u00B7 starter [x]"}));
    writePack("Copied", "BTN open: AA\n");
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(menuTexts(library->packButton()->menu()), (QStringList{"8max-100bb \u00B7 starter [x]", "Copied"}));
}

// A positions line of hundreds of names is one painted widget, hit-tested by position.
TEST_F(LibraryViewTest, AMatrixOfManyPositionsIsOneWidget) {
    std::string positions = "positions:";
    for (int i = 0; i < 300; ++i) positions += " P" + std::to_string(i);
    writePack("Wide", positions + "\nP299 call vs P0: AA\n");
    open();
    show();
    store().setPackName("Wide");
    store().setAction(SpotAction::call);
    settle();
    SpotMatrix* matrix = view->matrix();
    EXPECT_EQ(matrix->rowCount(), 299);
    EXPECT_EQ(matrix->columnCount(), 299);
    EXPECT_EQ(matrix->cellSide(), 18);
    EXPECT_TRUE(matrix->findChildren<QWidget*>().isEmpty());
    const QRect last = matrix->cellRect(298, 0);
    EXPECT_EQ(matrix->cellAt(last.center()), (std::pair{298, 0}));
    EXPECT_EQ(matrix->range(298, 0)->name(), "P299 call vs P0");
    EXPECT_EQ(matrix->cellAt(QPointF(last.right() + 2.5, last.center().y())), std::nullopt);  // between cells
    const QImage corner = matrix->grab(QRect(0, last.top() - 40, 200, 60)).toImage();
    EXPECT_FALSE(corner.isNull());
}

// A position's name with U+009C, which Qt's own cutting takes as the end of a shorter
// variant of a text, shows whole in its column's label: no tooltip repeats it.
TEST_F(LibraryViewTest, APositionNameWithAStringTerminatorShowsWholeInItsLabel) {
    writePack("Odd", "positions: X\u009CY BB\nX\u009CY open: AA\n");
    open();
    show();
    store().setPackName("Odd");
    store().setAction(SpotAction::open);
    settle();
    SpotMatrix* matrix = view->matrix();
    ASSERT_EQ(matrix->columnCount(), 1);
    const QPoint header(matrix->cellRect(0, 0).center().x(), 4);
    EXPECT_EQ(tipAt(matrix, header).toStdString(), "");
}

// ---- the pack menu, the caption and the matrix for screen readers

// Choosing the pack that is already shown, from the open menu: it stays the one ticked.
TEST_F(LibraryViewTest, ThePackMenuAlwaysTicksTheShownPack) {
    writePack("Mine", "BTN open: AA\n");
    open();
    show();
    QMenu* menu = view->packButton()->menu();
    const auto choose = [&](const QString& item) {
        bool chosen = false;
        QTimer::singleShot(0, [&] { chosen = pickFromOpenMenu(item); });
        click(view->packButton());
        EXPECT_TRUE(chosen) << item.toStdString();
        settle();
    };
    choose("8max-100bb \u00B7 starter");
    EXPECT_EQ(menuTexts(menu), (QStringList{"8max-100bb \u00B7 starter [x]", "Mine"}));
    choose("Mine");
    EXPECT_EQ(store().packName(), "Mine");
    EXPECT_EQ(menuTexts(menu), (QStringList{"8max-100bb \u00B7 starter", "Mine [x]"}));
    choose("Mine");
    choose("Mine");
    EXPECT_EQ(menuTexts(menu), (QStringList{"8max-100bb \u00B7 starter", "Mine [x]"}));
}

// The caption follows what the cell under a resting pointer holds when that changes:
// another player, the folder read again, a range saved from the cell's menu.
TEST_F(LibraryViewTest, TheCaptionFollowsTheCellUnderThePointer) {
    writePack("Own", "CO open: AA\n");
    writePack("Mine", "based on: 8max-100bb\nCO open: AA\n");
    open();
    model->addPlayer();
    model->setSelected(0);
    setRange(*model, "AKs");
    show();
    store().setPackName("Own");
    store().setAction(SpotAction::call);
    settle();
    SpotMatrix* matrix = view->matrix();
    const auto caption = [&] { return view->captionText()->text().toStdString(); };
    const std::string plain = LibraryView::caption(SpotAction::call, "Mine");

    const Spot empty{SpotAction::call, "HJ", "UTG"};
    QTest::mouseMove(matrix, centreOf(*matrix, empty));
    settle();
    EXPECT_EQ(caption(), SpotMatrix::emptyHoverText(empty, "Player 1"));
    model->setSelected(1);
    settle();
    EXPECT_EQ(caption(), SpotMatrix::emptyHoverText(empty, "Player 2"));
    model->setSelected(0);
    settle();

    // Another copy of the program saved a range there.
    writePack("Own", "CO open: AA\nHJ call vs UTG: 22+\n");
    store().reload();
    settle();
    const auto [r, c] = cellOf(*matrix, empty);
    ASSERT_NE(matrix->range(r, c), nullptr);
    EXPECT_EQ(caption(), SpotMatrix::hoverText(*matrix->range(r, c)));

    store().setPackName("Mine");
    settle();

    // Saved over from the cell's own menu: after the menu the caption tells the cell's
    // new range, not the starter range it showed before.
    const Spot call{SpotAction::call, "BB", "BTN"};
    const QPoint at = centreOf(*matrix, call);
    QTest::mouseMove(matrix, at);
    settle();
    EXPECT_EQ(caption(), SpotMatrix::hoverText(starterRange("BB call vs BTN")));
    chooseFromMenu(matrix, at, "Save Player 1's range as mine\u2026");
    buttonOf(view->replaceBox(), "Save as mine")->click();
    settle();
    const SavedRange* mine = matrix->range(cellOf(*matrix, call).first, cellOf(*matrix, call).second);
    ASSERT_TRUE(mine && mine->replacesStarter());
    EXPECT_NE(caption(), SpotMatrix::hoverText(starterRange("BB call vs BTN")));
    QTest::mouseMove(matrix, at + QPoint(1, 1));
    settle();
    EXPECT_EQ(caption(), SpotMatrix::hoverText(*mine));
    QTest::mouseMove(matrix, {2, 2});  // over no cell
    settle();
    EXPECT_EQ(caption(), plain);
    QTest::mouseMove(matrix, at);
    settle();
    EXPECT_EQ(caption(), SpotMatrix::hoverText(*mine));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(matrix, &leave);
    settle();
    EXPECT_EQ(caption(), plain);
}

namespace {

// While it lives, a widget hears of no pointer crossing: as under a window system that
// reports none while a menu holds the pointer and a box then blocks the window.
class NoCrossings : public QObject {
public:
    explicit NoCrossings(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~NoCrossings() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::Enter || event->type() == QEvent::Leave;
    }

private:
    QWidget* widget_;
};

}  // namespace

// A box opened from a cell blocks the window, and the matrix may hear nothing of the
// pointer until the box has gone: the caption then names the cell under the pointer,
// or nothing when the pointer has left the matrix meanwhile, also after a new pack.
TEST_F(LibraryViewTest, TheCaptionFollowsThePointerAcrossABox) {
    writePack("Based", "based on: 8max-100bb\nUTG call vs BTN 3-bet: AA\n");
    writePack("Own", "BTN open: AA\n");
    open();
    show();
    store().setAction(SpotAction::vsThreeBet);
    settle();
    SpotMatrix* matrix = view->matrix();
    const auto caption = [&] { return view->captionText()->text().toStdString(); };
    const auto hoverOf = [&](const Spot& spot) {
        const auto [r, c] = cellOf(*matrix, spot);
        const SavedRange* saved = matrix->range(r, c);
        return saved ? SpotMatrix::hoverText(*saved) : SpotMatrix::emptyHoverText(spot, "Player 1");
    };
    const Spot starter{SpotAction::vsThreeBet, "UTG", "SB"}, mine{SpotAction::vsThreeBet, "UTG", "BTN"};
    const Spot other{SpotAction::vsThreeBet, "HJ", "CO"};
    const struct {
        std::string pack;
        Spot cell;
        QString item;  // of the cell's menu; none: a click on the empty cell opens the sheet
        QString button;
        bool boxOverOther;  // the box's button over another cell, else beside the tab
    } cases[] = {
        {"Based", starter, "Save Player 1's range as mine\u2026", "Cancel", false},
        {"Based", mine, "Back to starter\u2026", "Cancel", false},
        {"Based", mine, "Replace with Player 1's range\u2026", "Replace", false},
        {"Own", starter, "", "Cancel", false},
        {"Based", starter, "Save Player 1's range as mine\u2026", "Cancel", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack + ": " + (c.item.isEmpty() ? "the sheet" : c.item.toStdString()) +
                     (c.boxOverOther ? ", box over a cell" : ""));
        store().setPackName(c.pack);
        settle();
        const std::string plain = LibraryView::caption(SpotAction::vsThreeBet, c.pack);
        const QPoint at = centreOf(*matrix, c.cell);
        QTest::mouseMove(matrix, at);
        ASSERT_EQ(caption(), hoverOf(c.cell));
        {
            const NoCrossings quiet(matrix);
            QWidget* box = nullptr;
            QAbstractButton* button = nullptr;
            if (c.item.isEmpty()) {
                click(matrix, at);
                settle();
                box = view->saveSheet();
                ASSERT_NE(box, nullptr);
                button = view->saveSheet()->cancelButton();
            } else {
                chooseFromMenu(matrix, at, c.item);
                QMessageBox* message = view->deleteBox() ? view->deleteBox() : view->replaceBox();
                ASSERT_NE(message, nullptr);
                box = message;
                button = buttonOf(message, c.button);
            }
            const QPoint buttonCentre = button->mapTo(box, button->rect().center());
            const QPoint target = c.boxOverOther ? matrix->mapToGlobal(centreOf(*matrix, other))
                                                 : view->mapToGlobal(QPoint(view->width() + 40, 40));
            box->move(box->pos() + target - box->mapToGlobal(buttonCentre));
            settle();
            // The pointer goes to the box's button and clicks it.
            QTest::mouseMove(button, button->rect().center());
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        }
        // The window system reports the pointer over what lies under it once the box is gone.
        QCursor::setPos(QCursor::pos());
        settle();
        EXPECT_EQ(caption(), c.boxOverOther ? hoverOf(other) : plain);
        QTest::mouseMove(view->saveButton());
        settle();
        EXPECT_EQ(caption(), plain);
    }
    store().setPackName("8max-100bb");
    settle();
    EXPECT_EQ(caption(), LibraryView::caption(SpotAction::vsThreeBet, "8max-100bb"));
}

// The dot that marks the user's own ranges reaches beyond its picture's top and right
// edges: in the first and last rows and columns it is drawn whole, inside the matrix
// and in sight.
TEST_F(LibraryViewTest, EveryDotOfTheMatrixIsWhole) {
    writePack("Mine", "SB open: AA\nBB call vs SB: AA\nSB call vs BB 3-bet: AA\nUTG call vs UTG1 3-bet: AA\n");
    open();
    show();
    store().setPackName("Mine");
    const Spot spots[] = {
        {SpotAction::open, "SB", std::nullopt},           // the last column of the one row
        {SpotAction::call, "BB", "SB"},                   // the last row and column
        {SpotAction::vsThreeBet, "SB", "BB"},             // the last row and column
        {SpotAction::vsThreeBet, "UTG", "UTG1"},          // the first row and column
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name());
        store().setAction(spot.action);
        settle();
        SpotMatrix* matrix = view->matrix();
        const auto [r, c] = cellOf(*matrix, spot);
        ASSERT_NE(matrix->range(r, c), nullptr);
        ASSERT_EQ(matrix->range(r, c)->origin(), RangeOrigin::mine);
        const QRectF dot = RangeThumb::dotRect(QRectF(matrix->cellRect(r, c)));
        EXPECT_TRUE(QRectF(matrix->rect()).contains(dot));
        EXPECT_TRUE(QRectF(matrix->visibleRegion().boundingRect()).contains(dot));
    }
}

// A long name is cut with "…" wherever it shows, and read whole, as written, in a
// tooltip that wraps within the screen; the pack menu stays within the screen.
TEST_F(LibraryViewTest, LongNamesAreCutWithAnEllipsisAndReadWholeOnHover) {
    const QString longPack = "Tom & Jerry <i>" + QString(216, 'x');  // 231 characters
    const QString longName = "Squeeze <b>wide</b> " + QString(200, 'y');
    writePack(longPack.toStdString(), (longName + " [<b>bold</b>]: AA\n").toStdString());
    open();
    show();
    const QRect screen = view->screen()->geometry();
    const auto tipOnScreen = [&] {
        const QWidget* tip = shownTipWindow();
        return tip && screen.contains(tip->geometry());
    };
    const QString ellipsis("\u2026");

    // The pack menu: the item cut, its tooltip whole, the menu within the screen.
    QMenu* menu = view->packButton()->menu();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (const QString shown = shownControl(a->text()); shown.size() > 1 && longPack.startsWith(shown.chopped(1)))
            item = a;
    ASSERT_NE(item, nullptr);
    const QString shownItem = shownControl(item->text());
    EXPECT_TRUE(shownItem.endsWith(ellipsis)) << shownItem.toStdString();
    menu->popup(view->packButton()->mapToGlobal(QPoint(0, view->packButton()->height())));
    settle();
    EXPECT_TRUE(screen.contains(menu->geometry()));
    EXPECT_EQ(tipMisreadingAt(menu, menu->actionGeometry(item).center(), longPack), "");
    EXPECT_TRUE(tipOnScreen());
    closeTips();
    menu->close();
    item->trigger();
    settle();
    ASSERT_EQ(store().packName(), longPack.toStdString());

    // The pack button.
    EXPECT_TRUE(shownControl(view->packButton()->text()).endsWith(ellipsis + " \u25BE"));
    EXPECT_EQ(tipMisreadingAt(view->packButton(), {2, 2}, longPack + "\nRange pack"), "");
    EXPECT_TRUE(tipOnScreen());

    // The row of the range on the page Other: cut, and whole in its tooltip.
    click(view->pagePicker()->segment(4));
    settle();
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(tipMisreadingAt(list()->viewport(), rowPoint(*list(), 0), longName + "\nClick to load into Player 1"),
              "");
    EXPECT_TRUE(tipOnScreen());
    closeTips();

    // Its delete confirmation wraps the names within the box, which stays on the screen.
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 0), "Delete\u2026");
    QMessageBox* box = view->deleteBox();
    ASSERT_NE(box, nullptr);
    const auto* title = box->findChild<QLabel*>("qt_msgbox_label");
    const auto* message = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_TRUE(title && message);
    EXPECT_EQ(shownLabel(*title), "Delete " + longName + "?");
    EXPECT_EQ(shownLabel(*message), "This removes its line from " + longPack + ".txt.");
    for (const QLabel* label : {title, message}) EXPECT_LE(label->minimumSizeHint().width(), label->width());
    EXPECT_TRUE(screen.contains(box->geometry()));
    buttonOf(box, "Cancel")->click();
    settle();

    // Loaded: the range panel's and the player card's source lines.
    clickRow(0);
    RangePanel rangePanel(*model);
    PlayersPanel players(*model);
    rangePanel.show();
    players.show();
    settle();
    const QString source = longName + " \u00B7 yours";
    EXPECT_TRUE(rangePanel.sourceLabel()->shownText().endsWith(ellipsis));
    const QString sourceTip = source + "\nThe Library range that this range came from";
    EXPECT_EQ(tipMisreadingAt(rangePanel.sourceLabel(), {2, 2}, sourceTip), "");
    EXPECT_TRUE(tipOnScreen());
    FittedLabel* card = players.cards()[0]->sourceLabel();
    EXPECT_TRUE(card->shownText().endsWith(ellipsis));
    EXPECT_EQ(tipMisreadingAt(card, {2, 2}, source), "");
    EXPECT_TRUE(tipOnScreen());
    closeTips();

    // The save sheet's pack box.
    click(view->saveButton());
    settle();
    SaveRangeSheet* sheet = view->saveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->packBox()->currentText(), longPack);
    EXPECT_TRUE(sheet->packBox()->shownText().endsWith(ellipsis));
    EXPECT_TRUE(longPack.startsWith(sheet->packBox()->shownText().chopped(1)));
    EXPECT_EQ(tipMisreadingAt(sheet->packBox(), {2, 2}, longPack), "");
    closeTips();
    // Its choice in the open list, cut at the screen's edge, and one that fits.
    sheet->packBox()->showPopup();
    settle();
    QAbstractItemView* choices = sheet->packBox()->view();
    const auto choiceAt = [&](int i) { return choices->visualRect(choices->model()->index(i, 0)).center(); };
    EXPECT_EQ(tipMisreadingAt(choices->viewport(), choiceAt(sheet->packBox()->findData(longPack)), longPack), "");
    EXPECT_TRUE(tipOnScreen());
    EXPECT_EQ(tipAt(choices->viewport(), choiceAt(sheet->packBox()->count() - 1)), "");  // "New empty pack…"
    closeTips();
    sheet->packBox()->hidePopup();
    click(sheet->cancelButton());
    settle();
}

// What a user can select and copy in a confirmation is the name as written: a long
// name wraps within the box by break points that show nothing, and no text that holds
// them can be selected, with the mouse or the keyboard, or copied.
TEST_F(LibraryViewTest, WhatAConfirmationLetsACopyIsTheNameAsWritten) {
    const QString name = "Squeeze_" + QString(50, 'w');
    writePack("Mine", (name + ": AA\n").toStdString());
    open();
    show();
    store().setPackName("Mine");
    click(view->pagePicker()->segment(4));
    settle();
    ASSERT_EQ(list()->count(), 1);
    chooseFromMenu(list()->viewport(), rowPoint(*list(), 0), "Delete\u2026");
    QMessageBox* box = view->deleteBox();
    ASSERT_NE(box, nullptr);
    settle();
    auto* title = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(shownLabel(*title), "Delete " + name + "?");

    // Dragged across its first line and copied, as a user would.
    QApplication::clipboard()->setText("before");
    const int y = title->height() / 4;
    QTest::mousePress(title, Qt::LeftButton, {}, {1, y});
    for (int x = 10; x < title->width(); x += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), title->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &move);
    }
    QTest::mouseRelease(title, Qt::LeftButton, {}, {title->width() - 1, y});
    QTest::keyClick(title, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied == "before" || ("Delete " + name + "?").contains(copied)) << copied.toStdString();

    for (const QLabel* label : box->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        if (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) {
            EXPECT_FALSE(label->text().contains(QChar(0x200B))) << "a selectable text holds break points";
        }
        EXPECT_LE(label->minimumSizeHint().width(), label->width()) << "runs past the box";
    }
    buttonOf(box, "Cancel")->click();
    settle();
}

// Every spot cell is an accessible child of the matrix, named as the cell's accessible
// text; pressing it does what a click does. Blank squares are no children.
TEST_F(LibraryViewTest, ScreenReadersReachEveryCell) {
    writePack("Mine", "UTG1 call vs UTG: 22+\nBB call vs BTN: AA\n");
    open();
    setRange(*model, "KK+");
    show();
    store().setPackName("Mine");
    store().setAction(SpotAction::call);
    settle();
    SpotMatrix* matrix = view->matrix();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(matrix);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->childCount(), 28);
    std::vector<std::string> names;
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* cell = grid->child(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Button);
        EXPECT_EQ(cell->parent(), grid);
        EXPECT_EQ(grid->indexOfChild(cell), i);
        EXPECT_EQ(grid->child(i), cell);  // the same interface every time
        const QPoint centre = cell->rect().center();
        EXPECT_EQ(grid->childAt(centre.x(), centre.y()), cell);
        names.push_back(cell->text(QAccessible::Name).toStdString());
    }
    // Row by row, hero UTG1 first; within a row the openers in table order.
    EXPECT_EQ(names.front(), "UTG1 call vs UTG, yours");
    EXPECT_EQ(names[1], "LJ call vs UTG, empty");
    EXPECT_EQ(names.back(), "BB call vs SB, empty");
    EXPECT_EQ(std::count(names.begin(), names.end(), "BB call vs BTN, yours"), 1);
    const QRect blank = matrix->cellRect(0, 1);  // UTG1 against LJ, who acts later
    EXPECT_EQ(grid->childAt(matrix->mapToGlobal(blank.center()).x(), matrix->mapToGlobal(blank.center()).y()), nullptr);

    // Pressing a filled cell loads its range; pressing an empty one opens the sheet on its spot.
    QAccessibleInterface* mine = grid->child(static_cast<int>(
        *matrix->spotIndex(cellOf(*matrix, {SpotAction::call, "BB", "BTN"}).first,
                           cellOf(*matrix, {SpotAction::call, "BB", "BTN"}).second)));
    ASSERT_NE(mine->actionInterface(), nullptr);
    EXPECT_EQ(mine->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    mine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/BB call vs BTN");
    grid->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    ASSERT_NE(view->saveSheet(), nullptr);
    EXPECT_EQ(view->saveSheet()->choices().finalName(), "LJ call vs UTG");
    view->saveSheet()->reject();
    settle();

    // The children follow the page: the open page has seven.
    store().setAction(SpotAction::open);
    settle();
    EXPECT_EQ(grid->childCount(), 7);
    EXPECT_EQ(grid->child(6)->text(QAccessible::Name), "SB open, empty");
    EXPECT_EQ(grid->child(7), nullptr);
}

// A position's name too long for its column is drawn smaller, down to the smallest
// readable size, then cut; nothing is written to the console.
TEST_F(LibraryViewTest, LongPositionNamesShrinkWithoutWarnings) {
    EXPECT_EQ(SpotMatrix::labelPixelSize(10, 30, 37), 10);   // fits
    EXPECT_EQ(SpotMatrix::labelPixelSize(10, 46, 37), 8);    // shrinks to fit
    EXPECT_EQ(SpotMatrix::labelPixelSize(10, 400, 37), 6);   // no smaller than 0.6
    EXPECT_EQ(SpotMatrix::labelPixelSize(10, 400, 0), 6);
    EXPECT_EQ(SpotMatrix::labelPixelSize(10, 0, 0), 10);

    writePack("Long", "positions: EARLYPOSITIONNAME MIDDLEPOSITIONNAME LATEPOSITIONNAME\n"
                      "MIDDLEPOSITIONNAME call vs EARLYPOSITIONNAME: AA\n");
    open();
    show();
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    store().setPackName("Long");
    store().setAction(SpotAction::call);
    settle();
    const QImage picture = view->matrix()->grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(messages.filter("QFont").isEmpty()) << messages.join('\n').toStdString();

    // A name cut in its label is read whole on hover, a whole one gives no tooltip.
    SpotMatrix* matrix = view->matrix();
    const QRect firstCell = matrix->cellRect(0, 0);
    EXPECT_EQ(tipAt(matrix, {firstCell.center().x(), 4}), "EARLYPOSITIONNAME");
    EXPECT_EQ(tipAt(matrix, {2, firstCell.center().y()}), "MIDDLEPOSITIONNAME");
    EXPECT_EQ(tipAt(matrix, firstCell.center()), "");
    closeTips();
    store().setAction(SpotAction::open);
    settle();
    EXPECT_EQ(tipAt(matrix, {2, matrix->cellRect(0, 0).center().y()}), "");  // "Open"
}
