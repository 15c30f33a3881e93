// Names of a million characters, as one line of a pack may hold them (plain words,
// letters each under 200 combining marks, zero-width characters), where the Library
// asks about them: the confirmations of a replace and a delete show the start of the
// name cut with "…", each letter with its first marks, in a box that fits the screen,
// and a screen reader reads the question with the whole name.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextBoundaryFinder>

#include "app/shown_text.hpp"
#include "app/views/segmented_picker.hpp"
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
        // Each of these is a grapheme cluster of its own that takes no room.
        {"zero-width characters", repeatedTo(QStringLiteral("z\u2063\u2062\u200D"))},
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
            EXPECT_TRUE(startsLetterByLetter(n.name, start)) << start.left(60).toStdString();
            EXPECT_GE(clusterCount(start), 30) << start.toStdString();

            // The box stands inside its screen.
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
