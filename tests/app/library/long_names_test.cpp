// Names and tags of a million characters, as one line of a pack may hold them (plain
// words, letters each under 200 combining marks, zero-width characters), where the
// Library asks about them or offers them again: the confirmations of a replace and a
// delete show the start of the name cut with "…", each letter with its first marks,
// in a box that fits the screen, and a screen reader reads the question with the whole
// name; the save sheet's name and tags fields show their start cut with "…", while a
// save that leaves them as they are keeps them whole; the search finds a word at the
// very end of such a name or tag, and its rows show their start cut with "…".
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBoundaryFinder>

#include "app/library/range_row.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/shown_text.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/segmented_picker.hpp"
#include "core/range_text.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

constexpr qsizetype longLength = 1'005'000;

// `unit` again and again, `longLength` characters in all.
QString repeatedTo(const QString& unit) { return unit.repeated(longLength / unit.size() + 1).first(longLength); }

struct LongName {
    const char* shape;
    QString name;
};

// A name of each shape, none of which holds a ":" or a line break.
const std::vector<LongName>& longNames() {
    static const std::vector<LongName> names = {
        {"words", repeatedTo("Squeeze wide vs the button deep stacks ")},
        {"letters under 200 marks", repeatedTo("a" + QString(200, QChar(0x0301)))},
        // Each of these takes no room; a zero-width joiner after a zero-width space is
        // shaped with it, so that no line breaks between the two.
        {"zero-width characters", repeatedTo(QStringLiteral("z\u200B\u200D\u2063\u2062"))},
    };
    return names;
}

qsizetype clusterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace

TEST_F(LibraryViewTest, AConfirmationShowsTheStartOfALongNameInABoxThatFitsTheScreen) {
    for (size_t k = 0; k < longNames().size(); ++k)
        writePack("Long " + std::to_string(k), (longNames()[k].name + ": AA\n").toStdString());
    open();
    show();
    const struct {
        QString item, before;
    } questions[] = {{"Delete\u2026", "Delete "}, {"Replace with Player 1's range\u2026", "Save Player 1's range as "}};
    for (size_t k = 0; k < longNames().size(); ++k) {
        const LongName& n = longNames()[k];
        SCOPED_TRACE(n.shape);
        store().setPackName("Long " + std::to_string(k));
        click(view->pagePicker()->segment(4));  // Other
        settle();
        ASSERT_EQ(list()->count(), 1);
        ASSERT_EQ(QString::fromStdString(list()->saved(0).name()), n.name);
        for (const auto& question : questions) {
            SCOPED_TRACE(question.item.toStdString());
            chooseFromMenu(list()->viewport(), rowPoint(*list(), 0), question.item);
            QMessageBox* box = question.before.startsWith("Delete") ? view->deleteBox() : view->replaceBox();
            ASSERT_NE(box, nullptr);
            settle();
            const auto* title = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(title, nullptr);

            // "Delete " and the name's start, letter by letter, cut with "…", then "?".
            const QString shown = shownLabel(*title);
            EXPECT_TRUE(shown.startsWith(question.before)) << shown.left(60).toStdString();
            EXPECT_TRUE(shown.endsWith("\u2026?")) << shown.right(60).toStdString();
            const QString start = shown.mid(question.before.size()).chopped(2);
            EXPECT_TRUE(startsLetterByLetter(withoutBreakChances(n.name), start)) << start.left(60).toStdString();
            EXPECT_GE(clusterCount(start), 30) << start.toStdString();

            // The question wraps within the box, which stands inside its screen.
            EXPECT_LE(title->minimumSizeHint().width(), title->width());
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().width() << "x" << box->frameGeometry().height() << " on " << screen.width()
                << "x" << screen.height();
            // A screen reader reads the question with the name as written.
            EXPECT_TRUE(title->accessibleDescription() == question.before + n.name + "?");

            buttonOf(box, "Cancel")->click();
            settle();
        }
    }
}

TEST_F(LibraryViewTest, TheSaveSheetShowsTheStartOfALongNameAndTagsAndSavesThemWhole) {
    for (size_t k = 0; k < longNames().size(); ++k) {
        const QString& name = longNames()[k].name;
        writePack("Long " + std::to_string(k), (name + " [" + name + "]: AA\n").toStdString());
    }
    open();
    show();
    for (size_t k = 0; k < longNames().size(); ++k) {
        const LongName& n = longNames()[k];
        SCOPED_TRACE(n.shape);
        const std::string packName = "Long " + std::to_string(k);
        store().setPackName(packName);
        click(view->pagePicker()->segment(4));  // Other
        settle();
        ASSERT_EQ(list()->count(), 1);
        clickRow(0);  // loaded into Player 1, which then saves it as…
        ASSERT_TRUE(model->selectedPlayer().source);
        click(view->saveButton());
        settle();
        SaveRangeSheet* sheet = view->saveSheet();
        ASSERT_NE(sheet, nullptr);

        // Each field shows the start of its value, letter by letter, cut with "…".
        for (const QLineEdit* field : {sheet->nameField(), sheet->tagsField()}) {
            const QString shown = field->text();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(40).toStdString();
            EXPECT_TRUE(startsLetterByLetter(n.name, shown.chopped(1))) << shown.left(40).toStdString();
            EXPECT_GE(clusterCount(shown), 10) << shown.toStdString();
        }
        // The sheet says it replaces the range of that name, and does.
        EXPECT_TRUE(sheet->existingLabel()->text() == "This replaces your saved range " + n.name + ".");
        ASSERT_TRUE(sheet->saveButton()->isEnabled());
        click(sheet->saveButton());
        settle();
        const RangePack* saved = pack(packName);
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->ranges.size(), 1u);
        EXPECT_TRUE(QString::fromStdString(saved->ranges[0].name()) == n.name);
        ASSERT_EQ(saved->ranges[0].tags().size(), 1u);
        EXPECT_TRUE(QString::fromStdString(saved->ranges[0].tags()[0]) == n.name);
        EXPECT_EQ(RangeText::format(saved->ranges[0].range()), "AA");

        // Once typed over, a field holds what was typed.
        click(view->saveButton());
        settle();
        sheet = view->saveSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->nameField()->selectAll();
        QTest::keyClicks(sheet->nameField(), "Short");
        settle();
        EXPECT_EQ(sheet->choices().name(), "Short");
        EXPECT_EQ(sheet->nameField()->text(), "Short");
        EXPECT_EQ(sheet->locationLabel()->text().toStdString(), "Saved as: Short  \u00B7  in " + packName + ".txt");
        sheet->reject();
        settle();
    }
}

TEST_F(LibraryViewTest, TheSearchFindsAWordAtTheEndOfALongNameOrTag) {
    for (size_t k = 0; k < longNames().size(); ++k) {
        const QString& name = longNames()[k].name;
        writePack("Long " + std::to_string(k),
                  (name + " Far-End-" + QString::number(k) + ": AA\nShort [" + name + " Tag-End-" + QString::number(k) +
                   "]: KK\n")
                      .toStdString());
    }
    open();
    show();
    for (size_t k = 0; k < longNames().size(); ++k) {
        const LongName& n = longNames()[k];
        SCOPED_TRACE(n.shape);
        const QString number = QString::number(k);
        for (const QString& query : {"far END" + number, "tagend" + number}) {
            SCOPED_TRACE(query.toStdString());
            type(query);
            ASSERT_TRUE(view->listPage()->isVisible());
            ASSERT_EQ(list()->count(), 1);
            EXPECT_TRUE(view->listHeader()->text().startsWith("1 of ")) << view->listHeader()->text().toStdString();
            const bool inName = query.startsWith("far");
            EXPECT_EQ(list()->saved(0).pack(), "Long " + std::to_string(k));
            if (!inName) {
                EXPECT_EQ(list()->saved(0).name(), "Short");
            }
            // The row shows the start of the long name, or of its subtitle, cut with "…".
            QRect rect = list()->rowRect(0);
            rect.setHeight(RangeRow::height);
            const RangeRow::Lines lines = RangeRow::lines(rect, RangeRow::texts(list()->saved(0), true));
            const QString row = inName ? lines.name : lines.subtitle;
            const QString start = inName ? n.name : "Long " + number + " \u00B7 " + n.name;
            EXPECT_TRUE(row.endsWith(QChar(0x2026))) << row.right(40).toStdString();
            EXPECT_TRUE(startsLetterByLetter(start, row.chopped(1))) << row.left(40).toStdString();
        }
    }
    type("");
}
