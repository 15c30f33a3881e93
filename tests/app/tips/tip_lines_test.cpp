// A tooltip of a name whose letters carry many combining marks paints each of its
// lines inside itself: the marks stacked on a line's letters stand on no letter of the
// line above, which is drawn as it is for the same name without marks. Every character
// of a name is drawn, U+009C too.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>

#include "app/ink.hpp"
#include "app/shown_text.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "app/views/fitted_label.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// A name of 60 words of 12 letters, each letter under `marks` combining acute accents
// (U+0301): its tooltip wraps it into several lines on any screen.
QString markedName(int marks) {
    const QString word = ("b" + QString(marks, QChar(0x0301))).repeated(12);
    QStringList words;
    for (int k = 0; k < 60; ++k) words << word;
    return words.join(QLatin1Char(' '));
}

// The tooltip shown, as drawn, when the pointer rests on a label of `name` cut on one
// line, at the centre of `screen`; none: a null image.
QImage tipDrawn(const QString& name, const QScreen& screen) {
    FittedLabel label(Theme::font(13), Qt::gray, 1.0);
    label.setFullTextTip(true, QStringLiteral("Click to load into Player 1"));
    label.setText(name);
    label.resize(200, 24);
    const QPoint pointer = screen.geometry().center();
    label.move(pointer - QPoint(100, 12) - (label.geometry().topLeft() - label.frameGeometry().topLeft()));
    label.show();
    closeTips();
    QHelpEvent help(QEvent::ToolTip, label.mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(&label, &help);
    QWidget* tip = shownTipWindow();
    const QImage drawn = tip ? tip->grab().toImage() : QImage();
    closeTips();
    return drawn;
}

// The runs of rows of `ink` that hold ink, as [top, bottom): the letters of each line
// of a text of letters without descenders, from their tops down to their baseline.
std::vector<std::pair<int, int>> inkedRows(const QImage& ink) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < ink.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < ink.width() && !inked; ++x) inked = ink.pixelIndex(x, y) != 0;
        if (!inked) continue;
        if (!runs.empty() && runs.back().second == y) ++runs.back().second;
        else runs.emplace_back(y, y + 1);
    }
    return runs;
}

// The columns of `ink` that hold ink.
int inkedColumns(const QImage& ink) {
    int columns = 0;
    for (int x = 0; x < ink.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < ink.height() && !inked; ++y) inked = ink.pixelIndex(x, y) != 0;
        columns += inked ? 1 : 0;
    }
    return columns;
}

// The pixels in which two images differ; all of them where their sizes differ.
int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

// The tooltip on screen as drawn, and as Qt itself draws it, its painter in bands taken
// away (which leaves the tooltip painted by Qt from then on).
std::pair<QImage, QImage> drawnAndQtDrawn() {
    QWidget* tip = shownTipWindow();
    if (!tip) return {};
    const QImage drawn = tip->grab().toImage();
    delete tip->findChild<QObject*>(QStringLiteral("lineBandsTipPainter"), Qt::FindDirectChildrenOnly);
    return {drawn, tip->grab().toImage()};
}

// The pixels of two inks of one size that differ in rows [top, bottom).
int differingIn(const QImage& a, const QImage& b, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelIndex(x, y) != b.pixelIndex(x, y)) ++count;
    return count;
}

}  // namespace

// On each screen, for letters under 19 and 40 marks: the letters of every line of the
// tooltip, the help line too, are drawn as for the name without marks.
TEST(TipLines, EachLineOfATooltipIsPaintedInsideItself) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        for (const int marks : {19, 40}) {
            SCOPED_TRACE(std::to_string(marks) + " marks a letter on " + std::to_string(screen->size().width()) + "x" +
                         std::to_string(screen->size().height()));
            const QImage plain = inkOf(tipDrawn(markedName(0), *screen));
            const QImage marked = inkOf(tipDrawn(markedName(marks), *screen));
            ASSERT_FALSE(plain.isNull());
            ASSERT_FALSE(marked.isNull());
            ASSERT_EQ(marked.size(), plain.size());
            const std::vector<std::pair<int, int>> lines = inkedRows(plain);
            // The name's lines and the help line.
            ASSERT_GE(lines.size(), 4u);
            for (size_t k = 0; k < lines.size(); ++k) {
                SCOPED_TRACE("line " + std::to_string(k + 1) + " of " + std::to_string(lines.size()));
                EXPECT_LE(differingIn(plain, marked, lines[k].first, lines[k].second), 3);
            }
        }
    }
}

// A name with U+009C (STRING TERMINATOR), which Qt's drawing of a plain text takes as
// the end of a shorter variant of it, shows whole in its tooltip: as many columns are
// inked for "Stop<U+009C>Here" as for "StopXHere", within a few pixels (U+009C is a
// box, X a letter), where "Stop" alone would leave out the rest.
TEST(TipLines, ANameWithAStringTerminatorShowsWholeInItsTooltip) {
    const QString rest = QStringLiteral("Here, the name of a pack that its label cuts");
    const QScreen& screen = *QGuiApplication::screens().front();
    const int terminated = inkedColumns(inkOf(tipDrawn("Stop\u009C" + rest, screen)));
    const int plain = inkedColumns(inkOf(tipDrawn("StopX" + rest, screen)));
    EXPECT_GT(plain, 200);
    EXPECT_NEAR(terminated, plain, 4);
}

// A tooltip whose text carries no marks, which no band cuts, shows what Qt's tooltip
// draws, pixel for pixel: its panel and border in its colours, its text in its colour,
// in the same places, wrapped where Qt wraps it, its last line whole. So too when a
// tooltip on screen is given a new text, and with the style's own tooltip panel, where
// no style sheet paints one.
TEST(TipLines, ATooltipWithoutMarksShowsWhatQtDraws) {
    const QString name = QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet ").repeated(12);
    struct SheetKept {
        QString sheet = qApp->styleSheet();
        ~SheetKept() { qApp->setStyleSheet(sheet); }
    } kept;
    for (const bool sheet : {true, false}) {
        qApp->setStyleSheet(sheet ? kept.sheet : QString());
        for (const QScreen* screen : QGuiApplication::screens()) {
            const struct {
                const char* what;
                QString text;
            } cases[] = {
                {"plain help", QStringLiteral("Chips in the pot at the start")},
                {"plain lines", QStringLiteral("Calculate (Ctrl+Return)\nand a second, longer line\nthird")},
                {"a long name", AsWritten::toolTip(name, screen)},
                {"a cut name with its help", AsWritten::cutTextTip(name, true, QStringLiteral("Click to load"), screen)},
                {"markup", QStringLiteral("<p>in <b>bold</b>, <i>italic</i> and <font color='#ff4040'>red</font></p>")},
            };
            const QPoint at = screen->geometry().center();
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(screen->size().width()) + "x" +
                             std::to_string(screen->size().height()) + (sheet ? "" : ", no style sheet"));
                closeTips();
                QToolTip::showText(at, c.text);
                const auto [drawn, qtDrawn] = drawnAndQtDrawn();
                ASSERT_FALSE(drawn.isNull());
                EXPECT_EQ(differing(drawn, qtDrawn), 0);

                // The same tooltip, given a new text while it shows.
                closeTips();
                QToolTip::showText(at, QStringLiteral("<p>a text shown before, longer than the next one</p>"));
                const QWidget* shown = shownTipWindow();
                QToolTip::showText(at, c.text);
                ASSERT_EQ(shownTipWindow(), shown);
                const auto [redrawn, qtRedrawn] = drawnAndQtDrawn();
                EXPECT_EQ(differing(redrawn, qtRedrawn), 0);
                EXPECT_EQ(differing(redrawn, drawn), 0);
            }
        }
    }
    closeTips();
}
