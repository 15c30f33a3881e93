// The save sheet as a user fills it in: names the store would refuse are refused on
// the sheet, in the store's words, with Save disabled and nothing written; and saving
// a range read from a hand-written line again writes over that very line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>

#include "app/library/save_range_sheet.hpp"
#include "app/shown_text.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/segmented_picker.hpp"
#include "library/range_library.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

class SaveSheetTest : public LibraryViewTest {
protected:
    // Opens the sheet from the tab's Save button.
    SaveRangeSheet& openSheet() {
        click(view->saveButton());
        settle();
        SaveRangeSheet* sheet = view->saveSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    // The longest file name of the pack folder's file system.
    long nameLimit() const { return ::pathconf((dir.path() + "/packs").toUtf8().constData(), _PC_NAME_MAX); }
};

void chooseNewEmptyPack(SaveRangeSheet& sheet) {
    QTest::keyClick(sheet.packBox(), Qt::Key_End);  // "New empty pack…", the last choice
    ASSERT_EQ(sheet.packBox()->currentText(), "New empty pack\u2026");
}

void typeNewPack(SaveRangeSheet& sheet, const QString& name) {
    chooseNewEmptyPack(sheet);
    QTest::keyClicks(sheet.newPackField(), name);
}

void typeFreeName(SaveRangeSheet& sheet, const QString& name) {
    click(sheet.typePicker()->segment(1));  // Other
    QTest::keyClicks(sheet.nameField(), name);
}

}  // namespace

// Each name the store refuses shows the store's sentence under the form while it is
// typed; Save stays disabled, and neither a click nor Return writes anything.
TEST_F(SaveSheetTest, NamesTheStoreRefusesAreRefusedOnTheSheet) {
    const std::string before = "# mine\nCO open: AA\n";
    writePack("Mine", before);
    open();
    setRange(*model, "KK+");
    store().setPackName("Mine");
    show();
    const long limit = nameLimit();
    ASSERT_GT(limit, 20);
    const std::string tooLong = "The pack name is too long for a file name. Use at most " + std::to_string(limit - 9) +
                                " characters.";
    struct Case {
        const char* what;
        std::function<void(SaveRangeSheet&)> fill;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"a new pack name too long for a file name",
         [&](SaveRangeSheet& s) { typeNewPack(s, QString(static_cast<int>(limit - 8), 'b')); }, tooLong},
        {"a new pack name that cleans to nothing", [](SaveRangeSheet& s) { typeNewPack(s, " /:. "); },
         "Give the pack a name with letters or digits (A to Z, 0 to 9)."},
        {"no new pack name yet", [](SaveRangeSheet& s) { chooseNewEmptyPack(s); },
         "Give the pack a name with letters or digits (A to Z, 0 to 9)."},
        {"a range named positions", [](SaveRangeSheet& s) { typeFreeName(s, "positions"); },
         "positions is a word that pack files use for their settings. Choose another name for the range."},
        {"a range named based on", [](SaveRangeSheet& s) { typeFreeName(s, "Based  On"); },
         "Based On is a word that pack files use for their settings. Choose another name for the range."},
    };
    for (const auto& c : cases) {
        SaveRangeSheet& sheet = openSheet();
        ASSERT_TRUE(sheet.saveButton()->isEnabled()) << c.what;  // HJ open... into Mine
        ASSERT_FALSE(sheet.refusalLabel()->isVisible()) << c.what;
        c.fill(sheet);
        EXPECT_TRUE(sheet.refusalLabel()->isVisible()) << c.what;
        EXPECT_EQ(sheet.refusalLabel()->text().toStdString(), c.note) << c.what;
        EXPECT_FALSE(sheet.refusalLabel()->isCut()) << c.what;
        EXPECT_FALSE(sheet.saveButton()->isEnabled()) << c.what;
        QApplication::sendPostedEvents();
        EXPECT_EQ(sheet.width(), SaveRangeSheet::sheetWidth) << c.what;

        const QPointer<SaveRangeSheet> open(&sheet);
        click(sheet.saveButton());
        if (open) QTest::keyClick(&sheet, Qt::Key_Return);
        settle();
        EXPECT_TRUE(open && open->isVisible()) << c.what;
        EXPECT_EQ(store().error(), std::nullopt) << c.what;
        EXPECT_EQ(readPack("Mine"), before) << c.what;
        EXPECT_EQ(store().packNames(), (std::vector<std::string>{"8max-100bb", "Mine"})) << c.what;
        if (open) open->reject();
        settle();
    }

    // What another line of the sheet already says is not said twice: a missing range
    // name is the location line, a pack name taken is the orange note above.
    {
        SaveRangeSheet& sheet = openSheet();
        click(sheet.typePicker()->segment(1));
        EXPECT_EQ(sheet.locationLabel()->text(), "Give the range a name.");
        EXPECT_FALSE(sheet.refusalLabel()->isVisible());
        EXPECT_FALSE(sheet.saveButton()->isEnabled());
        typeNewPack(sheet, "8MAX-100bb");
        QTest::keyClicks(sheet.nameField(), "Limp");
        EXPECT_TRUE(sheet.takenLabel()->isVisible());
        EXPECT_FALSE(sheet.refusalLabel()->isVisible());
        EXPECT_FALSE(sheet.saveButton()->isEnabled());
        sheet.reject();
        settle();
    }

    // Typing on past the refused name makes it one the store takes: the note goes, and
    // Save writes the line.
    SaveRangeSheet& sheet = openSheet();
    typeFreeName(sheet, "positions");
    ASSERT_FALSE(sheet.saveButton()->isEnabled());
    QTest::keyClicks(sheet.nameField(), " 2");
    EXPECT_FALSE(sheet.refusalLabel()->isVisible());
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    click(sheet.saveButton());
    settle();
    EXPECT_EQ(view->saveSheet(), nullptr);
    EXPECT_EQ(store().error(), std::nullopt);
    EXPECT_EQ(readPack("Mine"), before + "positions 2: KK+\n");
}

// A player loaded from a range whose hand-written name the store would write otherwise
// ("BTN  open" with two spaces, "Foo]", "Nit #2") and saved again into its pack under
// that name replaces its line, and no other byte of the file.
TEST_F(SaveSheetTest, SavingAHandWrittenRangeAgainReplacesItsLine) {
    struct Case {
        std::string line, name, saved;
    };
    const std::vector<Case> cases = {
        {"BTN  open: AA", "BTN  open", "BTN  open: JJ"},
        {"Foo]: KK", "Foo]", "Foo]: JJ"},
        {"Nit #2 [x]: QQ", "Nit #2", "Nit #2 [x]: JJ"},
    };
    std::string text = "# mine\r\n";
    for (const auto& c : cases) text += c.line + "\r\n";
    text += "CO open: 22+\r\n";
    writePack("Mine", text);
    open();
    show();
    const size_t count = pack("Mine")->ranges.size();
    ASSERT_EQ(count, cases.size() + 1);

    std::string expected = text;
    for (const auto& c : cases) {
        const SavedRange* read = pack("Mine")->rangeNamed(c.name);
        ASSERT_NE(read, nullptr) << c.name;
        model->loadSaved(*read);
        model->editText("JJ");  // the player keeps its source
        ASSERT_TRUE(model->selectedPlayer().source.has_value());
        settle();
        SaveRangeSheet& sheet = openSheet();
        EXPECT_EQ(sheet.saveButton()->text(), "Replace") << c.name;
        EXPECT_EQ(sheet.existingLabel()->text().toStdString(), "This replaces your saved range " + c.name + ".");
        EXPECT_EQ(sheet.locationLabel()->text().toStdString(), "Saved as: " + c.name + "  \u00B7  in Mine.txt");
        click(sheet.saveButton());
        settle();
        EXPECT_EQ(view->saveSheet(), nullptr) << c.name;
        expected.replace(expected.find(c.line), c.line.size(), c.saved);
        EXPECT_EQ(readPack("Mine"), expected) << c.name;
        EXPECT_EQ(pack("Mine")->ranges.size(), count) << c.name;
        ASSERT_TRUE(model->selectedPlayer().source.has_value());
        EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/" + c.name);
        EXPECT_EQ(model->selectedPlayer().source->range(), model->selectedPlayer().range);
    }

    // A name given in the sheet is a new range, cleaned as always.
    model->loadSaved(*pack("Mine")->rangeNamed("Foo]"));
    model->editText("TT");
    settle();
    SaveRangeSheet& sheet = openSheet();
    ASSERT_EQ(sheet.nameField()->text(), "Foo]");
    sheet.nameField()->selectAll();
    QTest::keyClicks(sheet.nameField(), "Bar]");
    EXPECT_EQ(sheet.saveButton()->text(), "Save");
    EXPECT_FALSE(sheet.existingLabel()->isVisible());
    EXPECT_EQ(sheet.locationLabel()->text(), "Saved as: Bar  \u00B7  in Mine.txt");
    click(sheet.saveButton());
    settle();
    const std::string after = readPack("Mine");
    EXPECT_TRUE(after.starts_with(expected));
    EXPECT_EQ(QString::fromStdString(after.substr(std::min(expected.size(), after.size()))).trimmed(), "Bar: TT");
    EXPECT_EQ(model->selectedPlayer().source->id(), "Mine/Bar");
}

// The sheet grows and shrinks with its notes, never moves for it, and never shows
// what it drew before: a shrinking sheet first draws its content at the top of its
// old height, blank below, and only then takes its new height. A press and release
// on Save after all that saves.
TEST_F(SaveSheetTest, TheSheetFollowsItsContentInPlaceAndSaveActsAtOnce) {
    open();
    setRange(*model, "JJ+,AK");
    show();
    view->move(300, 200);  // the sheet wholly on the screen
    settle();
    SaveRangeSheet& sheet = openSheet();
    ASSERT_TRUE(sheet.rowShown(sheet.newPackField()));
    ASSERT_EQ(sheet.packBox()->currentText(), "New pack based on 8max-100bb\u2026");

    // Each paint of the sheet and each change of its height, in order.
    struct Step {
        QEvent::Type type;
        int height;  // the sheet's, after a resize
        int saveTop;
    };
    std::vector<Step> steps;
    struct Recorder : QObject {
        SaveRangeSheet& sheet;
        std::vector<Step>& steps;
        Recorder(SaveRangeSheet& s, std::vector<Step>& st) : sheet(s), steps(st) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == &sheet && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
                steps.push_back({event->type(), sheet.height(), sheet.saveButton()->y()});
            return false;
        }
    } recorder(sheet, steps);
    sheet.installEventFilter(&recorder);

    const QPoint at = sheet.pos();
    const int opened = sheet.height();
    // The content ends at the bottom margin: nothing is cut, nothing blank is left.
    const auto fitsItsContent = [&] { return sheet.saveButton()->geometry().bottom() + 1 + 20 == sheet.height(); };
    ASSERT_TRUE(fitsItsContent());
    const auto retype = [&](const QString& text) {
        QTest::keyClick(sheet.newPackField(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            const auto key = c.isLetter() ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A')) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, sheet.newPackField(), c.unicode() < 128 ? key : Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
        }
        settle();
    };

    retype(QString(300, 'x'));
    EXPECT_TRUE(sheet.refusalLabel()->isVisible());
    EXPECT_GT(sheet.height(), opened);
    EXPECT_TRUE(fitsItsContent());
    EXPECT_EQ(sheet.pos(), at);
    const int tallest = sheet.height();

    retype(QString(50, QChar(0xE9)));  // é, which a pack name cannot hold
    EXPECT_TRUE(sheet.refusalLabel()->isVisible());
    EXPECT_LT(sheet.height(), tallest);
    EXPECT_TRUE(fitsItsContent());
    EXPECT_EQ(sheet.pos(), at);

    steps.clear();
    const int before = sheet.height();
    retype("Mine");
    EXPECT_FALSE(sheet.refusalLabel()->isVisible());
    EXPECT_EQ(sheet.height(), opened);
    EXPECT_TRUE(fitsItsContent());
    EXPECT_EQ(sheet.pos(), at);
    // The shrink: a paint at the old height with Save already in its new place came
    // before it.
    const auto shrink = std::find_if(steps.begin(), steps.end(),
                                     [&](const Step& s) { return s.type == QEvent::Resize && s.height == opened; });
    ASSERT_NE(shrink, steps.end());
    const bool paintedFirst = std::any_of(steps.begin(), shrink, [&](const Step& s) {
        return s.type == QEvent::Paint && s.height == before && s.saveTop == sheet.saveButton()->y();
    });
    EXPECT_TRUE(paintedFirst);

    ASSERT_TRUE(sheet.saveButton()->isEnabled());
    const QPointer<SaveRangeSheet> shown(&sheet);
    const QPoint middle = sheet.saveButton()->rect().center();
    QTest::mousePress(sheet.saveButton(), Qt::LeftButton, {}, middle);
    settle();
    ASSERT_TRUE(shown);
    EXPECT_EQ(sheet.pos(), at);
    sheet.removeEventFilter(&recorder);
    QTest::mouseRelease(sheet.saveButton(), Qt::LeftButton, {}, middle);
    settle();
    EXPECT_EQ(view->saveSheet(), nullptr);
    EXPECT_EQ(store().error(), std::nullopt);
    EXPECT_EQ(readPack("Mine"), std::string(RangeLibrary::header) + "based on: 8max-100bb\nUTG open: JJ+,AK\n");
}

// The player's range text, cut after its four lines, reads whole on hover and for a
// screen reader, as on the player's card; one that fits has neither.
TEST_F(SaveSheetTest, TheCutRangeTextReadsWholeOnHoverAndForAScreenReader) {
    // Four combinations of each of ten hands, none of which makes a whole group.
    QStringList combos;
    for (const char* hand : {"AK", "AQ", "AJ", "AT", "KQ", "KJ", "KT", "QJ", "QT", "JT"})
        for (const char* suits : {"hd", "sc", "dh", "cs"})
            combos << QString("%1%2%3%4").arg(hand[0]).arg(suits[0]).arg(hand[1]).arg(suits[1]);
    const struct {
        QString range;
        bool cut;
    } cases[] = {{"KK+,AK", false}, {combos.join(','), true}};
    open();
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.toStdString());
        setRange(*model, c.range.toStdString().c_str());
        settle();
        SaveRangeSheet& sheet = openSheet();
        ClampedText* text = sheet.rangeText();
        const QString whole = QString::fromStdString(model->selectedPlayer().text);
        ASSERT_EQ(text->text(), whole);
        ASSERT_EQ(text->isCut(), c.cut);
        if (c.cut) {
            EXPECT_TRUE(text->shownLines().last().endsWith(QChar(0x2026)));
            EXPECT_EQ(tipMisreadingAt(text, {2, 2}, whole), "");
            EXPECT_EQ(text->accessibleDescription().toStdString(), whole.toStdString());
        } else {
            EXPECT_EQ(tipAt(text, {2, 2}), "");
            EXPECT_EQ(text->accessibleDescription().toStdString(), "");
        }
        closeTips();
        click(sheet.cancelButton());
        settle();
    }
}
