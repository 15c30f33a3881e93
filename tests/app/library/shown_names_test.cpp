// Names from pack files and texts the user types, shown as written in every window:
// the Library tab and its sheet and confirmations, the range panel, the player cards
// and the solver window. One table of names goes through every place that shows one,
// driven as a user drives the views, on the offscreen platform; another, of pack names
// with tabs and line breaks, through every control that shows one line, and one of
// each kind of line break through the sentences that wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include <QAbstractItemView>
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
#include "app/library/saved_range_menu.hpp"
#include "app/shown_text.hpp"
#include "app/theme/as_written.hpp"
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

namespace {

// The characters that break a line or make a column, as U+XXXX.
std::string lineBreakIn(const QString& text) {
    for (const QChar c : text)
        if (QStringLiteral("\t\n\v\f\r\u0085\u2028\u2029").contains(c))
            return "U+" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0').toStdString();
    return {};
}

// Why a one-line control's text does not read as `oneLine`: empty when it does, whole
// or cut at the end with "…".
std::string misreadOnOneLine(const QString& shown, const QString& oneLine) {
    if (const std::string found = lineBreakIn(shown); !found.empty())
        return ("\"" + shown + "\" holds ").toStdString() + found;
    if (shown == oneLine) return {};
    if (shown.endsWith(QChar(0x2026)) && oneLine.startsWith(shown.chopped(1))) return {};
    return ("\"" + shown + "\" is not \"" + oneLine + "\"").toStdString();
}

}  // namespace

// A pack's name is its file's name, which may hold tabs and line breaks. Every one-line
// control shows it on one line, each tab or line break as one blank, cut with "…" when
// too long, and its tooltip the name as written. Choosing the pack, loading from it and
// saving into it work as for any other name.
TEST_F(LibraryViewTest, NamesWithTabsAndLineBreaksShowOnOneLine) {
    const struct {
        QString written, oneLine;
    } packs[] = {
        {QString::fromUtf8("中文范围包\tタブ\u2028العربية 名前"), QString::fromUtf8("中文范围包 タブ العربية 名前")},
        {"Tom & Jerry\tTab\nLF\u2028LS", "Tom & Jerry Tab LF LS"},
        {"CR LF\r\nCR\rVT\vFF\fNEL\u0085PS\u2029\t\tend", "CR LF CR VT FF NEL PS   end"},
        {"Long\t" + QString(200, 'w') + "\nend", "Long " + QString(200, 'w') + " end"},
    };
    for (const auto& p : packs) writePack(p.written.toStdString(), "BTN open: AA\n");
    open();
    show();

    for (const auto& p : packs) {
        SCOPED_TRACE(p.oneLine.left(30).toStdString());
        const std::string written = p.written.toStdString();

        // The pack menu: the item on one line, the name as written on hover; chosen.
        QMenu* menu = view->packButton()->menu();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && misreadOnOneLine(shownControl(a->text()), p.oneLine).empty()) item = a;
        for (QAction* a : menu->actions()) EXPECT_EQ(lineBreakIn(a->text()), "") << a->text().toStdString();
        if (item) {
            EXPECT_FALSE(givesShortcut(item->text()));
            menu->popup(view->packButton()->mapToGlobal(QPoint(0, view->packButton()->height())));
            settle();
            EXPECT_EQ(tipMisreadingAt(menu, menu->actionGeometry(item).center(), p.written), "");
            closeTips();
            menu->close();
            item->trigger();
        } else {
            ADD_FAILURE() << "no menu item shows the pack's name on one line";
            store().setPackName(written);
        }
        settle();
        ASSERT_EQ(store().packName(), written);

        // The pack button.
        const QString button = view->packButton()->text();
        EXPECT_EQ(misreadOnOneLine(shownControl(button).chopped(2), p.oneLine), "");
        EXPECT_TRUE(button.endsWith(" \u25BE")) << button.toStdString();
        EXPECT_EQ(tipMisreadingAt(view->packButton(), {2, 2}, p.written + "\nRange pack"), "");
        closeTips();

        // Loaded from its spot page.
        store().setAction(SpotAction::open);
        settle();
        click(view->matrix(), centreOf(*view->matrix(), {SpotAction::open, "BTN", std::nullopt}));
        settle();
        ASSERT_TRUE(model->selectedPlayer().source);
        EXPECT_EQ(model->selectedPlayer().source->pack(), written);

        // A search result names the pack in its subtitle.
        type("btn open");
        int found = -1;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->saved(i).pack() == written) found = i;
        ASSERT_GE(found, 0);
        EXPECT_EQ(misreadOnOneLine(list()->subtitle(found), p.oneLine + " \u00B7 yours"), "");
        EXPECT_EQ(tipMisreadingAt(list()->viewport(), rowPoint(*list(), found),
                                  p.written + " \u00B7 yours\nClick to load into Player 1"),
                  "");
        closeTips();
        type("");

        // The save sheet opens on the pack: the box, and the pack's choice in its list.
        click(view->saveButton());
        settle();
        SaveRangeSheet* sheet = view->saveSheet();
        ASSERT_NE(sheet, nullptr);
        ChoiceBox* box = sheet->packBox();
        ASSERT_EQ(sheet->choices().pack(), written);
        EXPECT_EQ(misreadOnOneLine(box->currentText(), p.oneLine), "");
        EXPECT_EQ(misreadOnOneLine(box->shownText(), p.oneLine), "");
        EXPECT_EQ(tipMisreadingAt(box, {2, 2}, p.written), "");
        closeTips();
        const int choice = box->findData(p.written);
        ASSERT_GE(choice, 0);
        for (int i = 0; i < box->count(); ++i) EXPECT_EQ(lineBreakIn(box->itemText(i)), "") << i;
        box->showPopup();
        settle();
        QAbstractItemView* list = box->view();
        const auto choiceAt = [&](int i) { return list->visualRect(list->model()->index(i, 0)).center(); };
        EXPECT_EQ(tipMisreadingAt(list->viewport(), choiceAt(choice), p.written), "");
        EXPECT_EQ(tipAt(list->viewport(), choiceAt(box->count() - 1)), "");  // "New empty pack…", as written
        closeTips();
        box->hidePopup();

        // Another pack chosen, then this one again from the list; a range saved into it.
        QTest::keyClick(box, Qt::Key_End);
        ASSERT_NE(sheet->choices().pack(), written);
        box->showPopup();
        settle();
        list->setCurrentIndex(list->model()->index(choice, 0));
        QTest::keyClick(list, Qt::Key_Return);
        settle();
        ASSERT_EQ(sheet->choices().pack(), written);
        click(sheet->typePicker()->segment(1));  // Other
        QTest::keyClicks(sheet->nameField(), "Saved here");
        settle();
        ASSERT_TRUE(sheet->saveButton()->isEnabled());
        click(sheet->saveButton());
        settle();
        ASSERT_NE(pack(written), nullptr);
        EXPECT_NE(pack(written)->rangeNamed("Saved here"), nullptr) << readPack(written);
        ASSERT_TRUE(model->selectedPlayer().source);
        EXPECT_EQ(model->selectedPlayer().source->id(), written + "/Saved here");
        EXPECT_EQ(store().packName(), written);
    }
}

// The context menu of a saved range shows a name in its items on one line too.
TEST_F(LibraryViewTest, SavedRangeMenuShowsNamesOnOneLine) {
    open();
    const SavedRange& saved = starterRange("BTN open");
    QMenu menu;
    SavedRangeMenu::fill(menu, SavedRangeMenu::items(saved, "P\tQ\nR\u2028S & T"), [](SavedRangeMenu::Act) {});
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) {
            EXPECT_EQ(lineBreakIn(a->text()), "") << a->text().toStdString();
            texts << shownControl(a->text());
        }
    EXPECT_EQ(texts.join('|').toStdString(), "Load into P Q R S & T|Save P Q R S & T's range as mine\u2026");
}

// The columns of `area` of `image` that hold ink: a pixel far from the area's most
// frequent colour, its background.
int inkedColumns(const QImage& image, QRect area) {
    area &= image.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const auto far = [&](QRgb c) {
        return std::max({std::abs(qRed(c) - qRed(background)), std::abs(qGreen(c) - qGreen(background)),
                         std::abs(qBlue(c) - qBlue(background))}) > 60;
    };
    int columns = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (far(image.pixel(x, y))) {
                ++columns;
                break;
            }
    return columns;
}

// A pack named with U+009C, which Qt's own drawing of a text takes as the end of a
// shorter variant of it and draws no further, is drawn whole: the pack button, its
// item of the pack menu, and the save sheet's pack box and its open list ink as many
// columns for "Stop<U+009C>Here" as for "StopXHere", within a few pixels (U+009C is a
// box, X a letter), where "Stop" alone would leave out "Here" and the button's arrow.
TEST_F(LibraryViewTest, APackNameWithAStringTerminatorIsDrawnWholeWhereverItShows) {
    const QString terminated = "Stop\u009CHere", plain = "StopXHere";
    for (const QString& name : {terminated, plain}) writePack(name.toStdString(), "Wide: AA\n");
    open();
    show();
    const auto itemOf = [&](QMenu* menu, const QString& name) -> QAction* {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->text() == AsWritten::control(name)) return a;
        return nullptr;
    };
    // The columns each place inks for a pack's name.
    const std::vector<std::pair<const char*, std::function<int(const QString&)>>> places = {
        {"pack button",
         [&](const QString& name) {
             store().setPackName(name.toStdString());
             settle();
             QToolButton* button = view->packButton();
             return inkedColumns(button->grab().toImage(), button->rect());
         }},
        {"pack menu item",
         [&](const QString& name) {
             store().setPackName("8max-100bb");  // neither item ticked
             settle();
             QMenu* menu = view->packButton()->menu();
             QAction* item = itemOf(menu, name);
             if (!item) return -1;
             menu->popup(view->packButton()->mapToGlobal(QPoint(0, view->packButton()->height())));
             settle();
             const int columns = inkedColumns(menu->grab().toImage(), menu->actionGeometry(item));
             menu->close();
             settle();
             return columns;
         }},
        {"save sheet's pack box",
         [&](const QString& name) {
             store().setPackName(name.toStdString());
             settle();
             click(view->saveButton());
             settle();
             SaveRangeSheet* sheet = view->saveSheet();
             if (!sheet || sheet->packBox()->currentData().toString() != name) return -1;
             const int columns = inkedColumns(sheet->packBox()->grab().toImage(), sheet->packBox()->rect());
             click(sheet->cancelButton());
             settle();
             return columns;
         }},
        {"its open list",
         [&](const QString& name) {
             store().setPackName("8max-100bb");
             settle();
             click(view->saveButton());
             settle();
             SaveRangeSheet* sheet = view->saveSheet();
             const int index = sheet ? sheet->packBox()->findData(name) : -1;
             if (index < 0) return -1;
             sheet->packBox()->setCurrentIndex(sheet->packBox()->count() - 1);  // "New empty pack…"
             sheet->packBox()->showPopup();
             settle();
             QAbstractItemView* list = sheet->packBox()->view();
             const QRect item = list->visualRect(list->model()->index(index, 0));
             const int columns = inkedColumns(list->viewport()->grab().toImage(), item);
             sheet->packBox()->hidePopup();
             click(sheet->cancelButton());
             settle();
             return columns;
         }},
    };
    for (const auto& [where, inked] : places) {
        SCOPED_TRACE(where);
        const int withTerminator = inked(terminated), withX = inked(plain);
        ASSERT_GT(withX, 40);
        EXPECT_NEAR(withTerminator, withX, 4);
    }
}

// Positions named with U+009C, which Qt's drawing of a text into a rectangle takes as
// the end of a shorter variant of it, are drawn whole in the spot matrix's labels,
// heading its columns and its rows: the matrix draws exactly the pixels it draws for
// the same names with U+0080 in its place (another control character, drawn as the same
// box), a name too long for its column shrunk and cut alike.
TEST_F(LibraryViewTest, PositionsWithAStringTerminatorAreDrawnWholeInTheSpotMatrix) {
    const auto positions = [](QChar c) {
        return ("positions: UTG" + QString(c) + "X, HJ" + QString(c) + "LONGER, CO, BTN, SB, BB\n").toStdString();
    };
    writePack("Terminated", positions(QChar(0x9C)));
    writePack("Stand-in", positions(QChar(0x80)));
    open();
    show();
    const std::pair<const char*, int> pages[] = {{"Open", 0}, {"Call", 1}};
    for (const auto& [page, segment] : pages) {
        SCOPED_TRACE(page);
        const auto drawn = [&](const std::string& pack) {
            store().setPackName(pack);
            settle();
            click(view->pagePicker()->segment(segment));
            settle();
            return view->matrix()->grab().toImage();
        };
        const QImage terminated = drawn("Terminated"), standIn = drawn("Stand-in");
        ASSERT_FALSE(standIn.isNull());
        EXPECT_TRUE(terminated == standIn);
    }
}

// A range named with U+009C: its delete question is drawn whole, as it is for the same
// name with U+0080 in its place. Qt's measure of a label ends at U+009C: the question
// would get the room of its start only, and lose the lines after it.
TEST_F(LibraryViewTest, TheQuestionOfAConfirmationDrawsANameWithAStringTerminatorWhole) {
    const auto nameWith = [](QChar c) {
        return "Stop" + QString(c) + QStringLiteral("here and go on ").repeated(12) + "end";
    };
    const QString pack = "Above: AA\n" + nameWith(QChar(0x9C)) + ": QQ+\n" + nameWith(QChar(0x80)) + ": KK\n";
    writePack("Names", pack.toStdString());
    open();
    show();
    store().setPackName("Names");
    settle();
    click(view->pagePicker()->segment(4));
    settle();
    const auto questionOf = [&](const QString& name) {
        int row = -1;
        for (int i = 0; i < list()->count(); ++i)
            if (QString::fromStdString(list()->saved(i).name()) == name) row = i;
        if (row < 0) return QImage();
        chooseFromMenu(list()->viewport(), rowPoint(*list(), row), "Delete\u2026");
        QMessageBox* box = view->deleteBox();
        if (!box) return QImage();
        settle();
        auto* question = box->findChild<QLabel*>("qt_msgbox_label");
        const QImage image = question ? question->grab().toImage() : QImage();
        buttonOf(box, "Cancel")->click();
        settle();
        return image;
    };
    const QImage terminated = questionOf(nameWith(QChar(0x9C))), standIn = questionOf(nameWith(QChar(0x80)));
    ASSERT_FALSE(standIn.isNull());
    ASSERT_FALSE(terminated.isNull());
    EXPECT_EQ(terminated.size(), standIn.size());
    EXPECT_TRUE(terminated == standIn);
}

// A pack's name inside the Library's sentences, which wrap (the header of its page
// Other, the footer line of its first bad line, a confirmation), shows each tab and line
// break as one blank, of any kind; the tooltip and the screen reader read it as written.
TEST_F(LibraryViewTest, PackNamesInSentencesShowTabsAndLineBreaksAsBlanks) {
    const struct {
        const char* kind;
        QString mark;
    } breaks[] = {{"LF", "\n"},       {"CR", "\r"},       {"CR LF", "\r\n"}, {"FF", "\f"},  {"VT", "\v"},
                  {"NEL", "\u0085"}, {"LS", "\u2028"}, {"PS", "\u2029"},   {"tab", "\t"}};
    for (const auto& b : breaks)
        writePack(("Left" + b.mark + "Right").toStdString(), "BTN open: AA\nbad line\nWide: AA\n");
    open();
    show();

    for (const auto& b : breaks) {
        SCOPED_TRACE(b.kind);
        const QString written = "Left" + b.mark + "Right";
        store().setPackName(written.toStdString());
        click(view->pagePicker()->segment(4));  // Other
        settle();
        ASSERT_EQ(store().packName(), written.toStdString());
        ASSERT_TRUE(view->listPage()->isVisible());

        ClampedText* header = view->listHeader();
        EXPECT_EQ(header->shownLines().join("").toStdString(), "Ranges of Left Right that are not spots \u00B7 1");
        EXPECT_EQ(header->text(), "Ranges of " + written + " that are not spots \u00B7 1");
        EXPECT_EQ(header->accessibleName(), header->text());

        const QString footerText = written + ".txt \u00B7 Line 2: bad line has no range.";
        ClampedText* footer = view->footerText();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->shownLines().join("").toStdString(), "Left Right.txt \u00B7 Line 2: bad line has no range.");
        EXPECT_EQ(footer->text(), footerText);
        EXPECT_EQ(footer->accessibleDescription().toStdString(), footerText.toStdString());
        EXPECT_EQ(tipMisreadingAt(footer, {2, 2}, footerText), "");
        closeTips();

        // The confirmation of a delete from the pack, from the row's menu.
        ASSERT_EQ(list()->count(), 1);
        menuThenChoose(list()->viewport(), rowPoint(*list(), 0), "Delete\u2026");
        ASSERT_NE(view->deleteBox(), nullptr);
        EXPECT_EQ(boxTexts(*view->deleteBox()).join('|').toStdString(),
                  "Delete Wide?|This removes its line from Left Right.txt.");
        const auto* message = view->deleteBox()->findChild<QLabel*>("qt_msgbox_informativelabel");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->accessibleDescription().toStdString(),
                  ("This removes its line from " + written + ".txt.").toStdString());
        buttonOf(view->deleteBox(), "Cancel")->click();
        settle();
    }
}
