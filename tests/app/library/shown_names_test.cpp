// Names from pack files and texts the user types, shown as written in every window:
// the Library tab and its sheet and confirmations, the range panel, the player cards
// and the solver window. One table of names goes through every place that shows one,
// driven as a user drives the views, on the offscreen platform.
#include <gtest/gtest.h>

#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/library/library_view.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/shown_text.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/views/board_row.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/player_card.hpp"
#include "app/views/players_panel.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/segmented_picker.hpp"
#include "core/cards.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Names that look like markup or carry a shortcut mark; each is a range's name, and,
// without the slash a file name cannot hold, its pack's name.
const QString names[] = {"Tom & Jerry", "Squeeze <i>wide</i>", "a &amp; b", "<b>bold</b>"};
// The tag of every range.
const QString tag = "<b>bold</b>";

QString packOf(const QString& name) { return QString(name).remove('/'); }

// Every label under a widget shows its text as written.
void expectLabelsAsWritten(const QWidget& root) {
    for (const QLabel* label : root.findChildren<QLabel*>())
        EXPECT_EQ(shownLabel(*label), withoutBreakChances(label->text())) << label->text().toStdString();
}

// The texts of the menu that a right click at a point of `target` opens; the item of
// text `item` is chosen.
QStringList menuThenChoose(QWidget* target, QPoint at, const QString& item) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) texts << a->text();
        pickFromOpenMenu(item);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    settle();
    return texts;
}

// The title and the message of a confirmation, as shown.
QStringList boxTexts(const QMessageBox& box) {
    QStringList out;
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (const auto* label = box.findChild<QLabel*>(name)) out << shownLabel(*label);
    return out;
}

}  // namespace

TEST_F(LibraryViewTest, NamesShowAsWrittenInEveryWindow) {
    for (const QString& name : names) {
        const QString line = name + " [" + tag + "]: AA\n";
        writePack(packOf(name).toStdString(),
                  ("based on: 8max-100bb\n" + line + "UTG open [" + tag + "]: KK\n" + name + " again\n").toStdString());
    }
    open();
    // A flop, so that the solver reads the bet sizes typed.
    model->setBoardCards(Cards::parseList("Ks7d2c").value());
    show();
    RangePanel rangePanel(*model);
    PlayersPanel players(*model);
    rangePanel.show();
    players.show();
    SolverModel::Services services;
    services.settings = settings.get();
    SolverModel solver(*model, std::move(services));
    SolverSetupPanel setup(solver);
    setup.show();
    settle();

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString pack = packOf(name);

        // The pack chosen from its menu item (the menu is made again for the new pack).
        const auto packItem = [&]() -> QString {
            for (QAction* a : view->packButton()->menu()->actions())
                if (shownControl(a->text()) == pack) return a->text();
            return {};
        };
        const QString chosen = packItem();
        for (QAction* a : view->packButton()->menu()->actions())
            if (!chosen.isEmpty() && a->text() == chosen) a->trigger();
        if (chosen.isEmpty()) {
            ADD_FAILURE() << "no menu item shows the pack's name";
            store().setPackName(pack.toStdString());
        }
        settle();
        ASSERT_EQ(store().packName(), pack.toStdString());
        const QString itemText = packItem();
        click(view->pagePicker()->segment(4));  // Other: the free range
        settle();
        int mine = -1;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->saved(i).name() == name.toStdString()) mine = i;
        ASSERT_GE(mine, 0);

        // The confirmations, from the row's menu.
        const QPoint row = rowPoint(*list(), mine);
        const QStringList rowMenu = menuThenChoose(list()->viewport(), row, "Delete\u2026");
        ASSERT_NE(view->deleteBox(), nullptr);
        const QStringList deleteTexts = boxTexts(*view->deleteBox());
        expectLabelsAsWritten(*view->deleteBox());
        buttonOf(view->deleteBox(), "Cancel")->click();
        settle();
        menuThenChoose(list()->viewport(), row, "Replace with Player 1's range\u2026");
        ASSERT_NE(view->replaceBox(), nullptr);
        const QStringList replaceTexts = boxTexts(*view->replaceBox());
        expectLabelsAsWritten(*view->replaceBox());
        buttonOf(view->replaceBox(), "Cancel")->click();
        settle();

        // Loaded into Player 1, then the save sheet on that range.
        clickRow(mine);
        ASSERT_TRUE(model->selectedPlayer().source);
        click(view->saveButton());
        settle();
        SaveRangeSheet* sheet = view->saveSheet();
        ASSERT_NE(sheet, nullptr);
        expectLabelsAsWritten(*sheet);
        const QString sheetPack = sheet->packBox()->currentText();
        const QString sheetName = sheet->nameField()->text(), sheetTags = sheet->tagsField()->text();
        const QString location = sheet->locationLabel()->text(), existing = sheet->existingLabel()->text();
        const QString sheetTip = tipAt(sheet->packBox(), {2, 2});
        closeTips();
        click(sheet->cancelButton());
        settle();

        // Typed into the range field, the board field and the solver's flop bets.
        rangePanel.field()->clear();
        QTest::keyClicks(rangePanel.field(), name);
        QLineEdit* board = rangePanel.boardRow()->field();
        board->clear();
        QTest::keyClicks(board, name);
        QTest::keyClick(board, Qt::Key_Return);
        setup.betField(0)->clear();
        QTest::keyClicks(setup.betField(0), name);
        settle();
        ASSERT_TRUE(model->selectedPlayer().textError);
        ASSERT_TRUE(model->boardError());
        const QString rangeError = QString::fromStdString(*model->selectedPlayer().textError);
        const QString boardError = QString::fromStdString(*model->boardError());

        const QString yours = name + " \u00B7 yours";
        const struct {
            const char* place;
            QString shown, written;
        } cases[] = {
            {"pack button", shownControl(view->packButton()->text()), pack + " \u25BE"},
            {"pack menu", shownControl(itemText), pack},
            {"row name", list()->name(mine), name},
            {"row subtitle", list()->subtitle(mine), tag + " \u00B7 yours"},
            {"row menu", rowMenu.join('|'), "Load into Player 1|Replace with Player 1's range\u2026|Delete\u2026"},
            {"delete confirmation", deleteTexts.join('|'), "Delete " + name + "?|This removes its line from " + pack + ".txt."},
            {"replace confirmation", replaceTexts.join('|'),
             "Save Player 1's range as " + name + "?|Your saved range in " + pack + ".txt becomes the range of Player 1."},
            {"sheet pack", sheetPack, pack},
            {"sheet pack tooltip", sheetTip, ""},
            {"sheet name", sheetName, name},
            {"sheet tags", sheetTags, tag},
            {"sheet location", location, "Saved as: " + name + "  \u00B7  in " + pack + ".txt"},
            {"sheet replace note", existing, "This replaces your saved range " + name + "."},
            {"footer", view->footerText() ? view->footerText()->shownLines().join("") : QString(),
             pack + ".txt \u00B7 " + QString::fromStdString(this->pack(pack.toStdString())->errors.front())},
            {"range panel source", rangePanel.sourceLabel()->shownText(), yours},
            {"range error", rangePanel.errorLabel()->shownText(), rangeError},
            {"range error tooltip", tipAt(rangePanel.errorLabel(), {2, 2}), rangeError},
            {"board error tooltip", tipAt(rangePanel.boardRow()->errorLabel(), {2, 2}), boardError},
            {"player card source", players.cards()[0]->sourceLabel()->shownText(), yours},
            {"solver size line", shownLabel(*setup.sizeLine()), QString::fromStdString(solver.size().text)},
        };
        closeTips();
        for (const auto& c : cases) EXPECT_EQ(c.shown.toStdString(), c.written.toStdString()) << c.place;
        // No name gives a shortcut.
        for (const QString& text : {view->packButton()->text(), itemText, view->saveButton()->text()})
            EXPECT_FALSE(givesShortcut(text)) << text.toStdString();
        for (const QString& text : rowMenu) EXPECT_FALSE(givesShortcut(text)) << text.toStdString();
        // The typed name reached the sentences above.
        EXPECT_TRUE(rangeError.contains(name.left(3).remove(' '))) << rangeError.toStdString();
        EXPECT_TRUE(QString::fromStdString(solver.size().text).contains(name.section(' ', 0, 0).toLower()))
            << solver.size().text;
        for (const QWidget* window : std::initializer_list<const QWidget*>{view.get(), &rangePanel, &players, &setup})
            expectLabelsAsWritten(*window);
    }
}
