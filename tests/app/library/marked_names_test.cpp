// Names whose letters carry many combining marks, in a row of the Library's page
// Other: the row cuts the name with "…", its tooltip shows at least the letters the
// row shows and then its help line, and the marks stacked on the letters are drawn
// inside the row.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>

#include "app/ink.hpp"
#include "app/library/range_row.hpp"
#include "app/shown_text.hpp"
#include "app/views/segmented_picker.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// A name of 300 letters, each under `marks` combining acute accents (U+0301), then
// the number of marks; without marks, the same letters.
QString markedName(int marks, bool withMarks = true) {
    const QString letter = "b" + QString(withMarks ? marks : 0, QChar(0x0301));
    return letter.repeated(300) + " k" + QString::number(marks);
}

// The pack of a range of that name between two others.
std::string packText(const QString& name) { return ("Above: AA\n" + name + ": QQ+\nBelow: KK\n").toStdString(); }

std::string packName(int marks, bool withMarks) {
    return (withMarks ? "Marks " : "Plain ") + std::to_string(marks);
}

// The pixels of two images of one size that differ outside `inside`.
int differingOutside(const QImage& a, const QImage& b, const QRect& inside) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!inside.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

}  // namespace

TEST_F(LibraryViewTest, ARowOfLettersUnderManyMarksIsCutShownWholeOnHoverAndDrawnInsideItself) {
    const int markCounts[] = {0, 3, 12, 19, 40};
    for (const int marks : markCounts)
        for (const bool withMarks : {true, false})
            writePack(packName(marks, withMarks), packText(markedName(marks, withMarks)));
    open();
    show();
    // The page Other, its rows 340 pixels wide.
    store().setPackName(packName(0, true));
    settle();
    click(view->pagePicker()->segment(4));
    settle();
    view->resize(view->width() + 340 - list()->viewport()->width(), view->height());
    settle();
    ASSERT_EQ(list()->viewport()->width(), 340);

    const QChar ellipsis(0x2026);
    const QString help = "Click to load into Player 1";
    for (const int marks : markCounts) {
        SCOPED_TRACE(std::to_string(marks) + " marks a letter");
        // The row of the name on the page Other of its pack, drawn; its place.
        const auto rowOf = [&](bool withMarks, QImage& drawn) {
            store().setPackName(packName(marks, withMarks));
            settle();
            click(view->pagePicker()->segment(4));
            settle();
            int row = -1;
            for (int i = 0; i < list()->count(); ++i)
                if (QString::fromStdString(list()->saved(i).name()) == markedName(marks, withMarks)) row = i;
            drawn = list()->viewport()->grab().toImage();
            return row;
        };
        QImage plain, marked;
        const int plainRow = rowOf(false, plain);
        const int row = rowOf(true, marked);
        ASSERT_GE(row, 0);
        ASSERT_EQ(row, plainRow);
        QRect rect = list()->rowRect(row);
        rect.setHeight(RangeRow::height);

        // The row's text.
        const RangeRow::Lines lines = RangeRow::lines(rect, RangeRow::texts(list()->saved(row), false));
        EXPECT_TRUE(lines.name.endsWith(ellipsis)) << lines.name.right(30).toStdString();

        // Its tooltip: the letters of the row and more, then the help line.
        const QString tip = tipAt(list()->viewport(), rect.center());
        closeTips();
        const qsizetype shownLetters = lines.name.count('b');
        EXPECT_GE(tip.count('b'), std::max<qsizetype>(shownLetters, 30)) << tip.left(60).toStdString();
        EXPECT_TRUE(tip.endsWith("\n" + help)) << tip.right(60).toStdString();

        // Drawn, it changes no pixel outside its rectangle.
        ASSERT_EQ(marked.size(), plain.size());
        EXPECT_EQ(differingOutside(marked, plain, rect), 0);
    }
}

namespace {

// The ink of the first `width` columns of `ink`, from its first inked row down `height`
// rows: the first word of a text, from the top of its letters (with a font's ascent,
// down to its baseline, of a word without descenders).
QImage firstWord(const QImage& ink, int width, int height) {
    int top = 0;
    while (top < ink.height() && [&] {
        for (int x = 0; x < width; ++x)
            if (ink.pixelIndex(x, top)) return false;
        return true;
    }())
        ++top;
    return ink.copy(0, top, width, height);
}

int differing(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelIndex(x, y) != b.pixelIndex(x, y)) ++count;
    return count;
}

}  // namespace

// The question of a delete or replace confirmation paints each of its lines inside
// itself: the marks stacked on the letters of the name's lines below stand on no letter
// of its first word ("Delete", "Save"), which is drawn as it is for a name without marks.
TEST_F(LibraryViewTest, TheQuestionOfAConfirmationPaintsEachLineInsideItself) {
    const int markCounts[] = {19, 40};
    for (const int marks : markCounts)
        for (const bool withMarks : {true, false})
            writePack(packName(marks, withMarks), packText(markedName(marks, withMarks)));
    open();
    show();
    const QString player = QString::fromStdString(model->selectedPlayer().name);
    const struct {
        QString item;
        QMessageBox* (LibraryView::*box)() const;
        QString firstWord;
    } questions[] = {
        {"Delete\u2026", &LibraryView::deleteBox, "Delete"},
        {"Replace with " + player + "'s range\u2026", &LibraryView::replaceBox, "Save"},
    };
    for (const auto& asked : questions)
        for (const int marks : markCounts) {
            SCOPED_TRACE(asked.firstWord.toStdString() + ", " + std::to_string(marks) + " marks a letter");
            // The question's first word as drawn, from the top of its letters.
            const auto questionOf = [&](bool withMarks) {
                store().setPackName(packName(marks, withMarks));
                settle();
                click(view->pagePicker()->segment(4));
                settle();
                int row = -1;
                for (int i = 0; i < list()->count(); ++i)
                    if (QString::fromStdString(list()->saved(i).name()) == markedName(marks, withMarks)) row = i;
                if (row < 0) return QImage();
                chooseFromMenu(list()->viewport(), rowPoint(*list(), row), asked.item);
                QMessageBox* box = (*view.*asked.box)();
                if (!box) return QImage();
                settle();
                auto* question = box->findChild<QLabel*>("qt_msgbox_label");
                if (!question) return QImage();
                const QFontMetrics metrics(question->font());
                const QImage word = firstWord(inkOf(question->grab().toImage()),
                                              metrics.horizontalAdvance(asked.firstWord), metrics.ascent());
                buttonOf(box, "Cancel")->click();
                settle();
                return word;
            };
            const QImage plain = questionOf(false), marked = questionOf(true);
            ASSERT_FALSE(plain.isNull());
            ASSERT_FALSE(marked.isNull());
            ASSERT_EQ(plain.size(), marked.size());
            EXPECT_LE(differing(plain, marked), 3);
        }
}
