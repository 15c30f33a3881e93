// The tooltips of long texts, in any script, with tabs and every kind of line break,
// shown where the pointer rests on each screen (a large one and a small one): each lies
// inside the screen it shows on, takes at most half its height, never covers the
// pointer, and reads as the text from its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QToolTip>

#include "app/shown_text.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

struct Text {
    const char* what;
    QString text;
    bool range = false;    // a range text, which wraps only between its parts
    bool chinese = false;  // needs a font that draws Chinese
};

QString thirtyWords() {
    return "The pack holds the ranges of every spot at this stack depth and each of them is kept as written in "
           "the file of the folder that was named";
}

// Texts a pack file or a user can hand us, each longer than a tooltip can show.
std::vector<Text> texts() {
    const QString ls(QChar(0x2028)), ps(QChar(0x2029));
    return {
        {"tabs", QString("word\tmore\t").repeated(300)},
        {"a range text with 48 tabs", QString("AKs,\tKQo,\t").repeated(24) + "QQ", true},
        {"Chinese, drawn in a fallback font", QString::fromUtf8("漢字").repeated(3000), false, true},
        {"short lines ended by U+2028", ("line of a note" + ls).repeated(400)},
        {"thirty words ended by U+2028", (thirtyWords() + ls).repeated(60)},
        {"lines ended by U+2029, CR LF, CR and LF",
         (thirtyWords() + ps + "a note\r\nthe next\rthe last\n").repeated(40)},
        {"a mix", (QString::fromUtf8("漢字\tword ").repeated(30) + ls + "\t\t" + ps + "KK-QQ, \t\r\n").repeated(50),
         false, true},
    };
}

// Whether a font on this machine draws Chinese (fc-list :lang=zh lists one).
bool drawsChinese() { return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty(); }

// A text cut after two lines of 260 px, as on a player card, that shows its whole text
// on hover; a window of its own, under the pointer.
std::unique_ptr<ClampedText> cutText(const Text& t) {
    auto view = std::make_unique<ClampedText>(Theme::font(11), Qt::gray, 2);
    view->setFullTextTip(true);
    view->setRangeText(t.range);
    view->setText(t.text);
    view->resize(260, view->height());
    view->show();
    return view;
}

// Moves a window so that the pointer rests on it, inside the screen.
void putUnder(QWidget& view, QPoint pointer, const QRect& screen) {
    QPoint corner = pointer - QPoint(view.width() / 2, view.height() / 2);
    corner.setX(std::clamp(corner.x(), screen.left(), screen.right() + 1 - view.width()));
    corner.setY(std::clamp(corner.y(), screen.top(), screen.bottom() + 1 - view.height()));
    // A window is moved by its frame, which the platform may put round it.
    view.move(corner - (view.geometry().topLeft() - view.frameGeometry().topLeft()));
}

// The tooltip shown when the pointer rests at a point of the screen on a widget there,
// and where it stands; none: nullptr.
const QWidget* tipWhereThePointerRests(QWidget& view, QPoint pointer) {
    closeTips();
    QHelpEvent help(QEvent::ToolTip, view.mapFromGlobal(pointer), pointer);
    QApplication::sendEvent(&view, &help);
    return shownTipWindow();
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at (" + std::to_string(r.x()) + "," +
           std::to_string(r.y()) + ")";
}

}  // namespace

// Every text, on each screen, with the pointer at the centre and at each corner.
TEST(TipPlace, ATooltipLiesInsideItsScreenBelowOrAboveThePointer) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool chinese = drawsChinese();
    for (const Text& t : texts()) {
        SCOPED_TRACE(t.what);
        if (t.chinese && !chinese) {
            std::cout << "[ SKIPPED  ] the row \"" << t.what
                      << "\": no font on this machine draws Chinese (fc-list :lang=zh lists none); "
                         "scripts/install-deps.sh installs fonts-droid-fallback\n";
            continue;
        }
        const auto view = cutText(t);
        ASSERT_TRUE(view->isCut());
        for (const QScreen* screen : screens) {
            const QRect area = screen->geometry();
            const QPoint pointers[] = {area.center(), area.topLeft() + QPoint(1, 1), area.topRight() + QPoint(-1, 1),
                                       area.bottomLeft() + QPoint(1, -1), area.bottomRight() - QPoint(1, 1)};
            for (const QPoint pointer : pointers) {
                SCOPED_TRACE(screen->name().toStdString() + " screen, pointer at (" + std::to_string(pointer.x()) +
                             "," + std::to_string(pointer.y()) + ")");
                putUnder(*view, pointer, area);
                ASSERT_TRUE(view->rect().contains(view->mapFromGlobal(pointer)));
                const QWidget* tip = tipWhereThePointerRests(*view, pointer);
                ASSERT_NE(tip, nullptr);
                const QRect place = tipPlace(*tip);
                EXPECT_TRUE(area.contains(place)) << describe(place);
                EXPECT_LE(place.height(), area.height() / 2) << describe(place);
                EXPECT_FALSE(place.contains(pointer)) << describe(place) << " covers the pointer";
                const QString raw = QToolTip::text();
                EXPECT_EQ(misreading(raw, t.text), "");
                // Cut to the screen, it still shows as much as fits.
                if (shownTip(raw).endsWith(QChar(0x2026))) {
                    EXPECT_GT(place.height(), area.height() / 4);
                }
            }
        }
    }
    closeTips();
}

// A tooltip is made for the screen it shows on, when it shows: the same text takes the
// width of a large screen there, and fits a small one there, whichever came first.
TEST(TipPlace, ATooltipIsMadeForTheScreenItShowsOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    int narrowest = screens.front()->geometry().width();
    for (const QScreen* screen : screens) narrowest = std::min(narrowest, screen->geometry().width());
    const auto view = cutText({"words", QString("word more ").repeated(3000)});
    ASSERT_TRUE(view->isCut());
    // Each screen in turn, then the first again.
    for (qsizetype k = 0; k <= screens.size(); ++k) {
        const QRect area = screens[k % screens.size()]->geometry();
        SCOPED_TRACE(describe(area));
        putUnder(*view, area.center(), area);
        const QWidget* tip = tipWhereThePointerRests(*view, area.center());
        ASSERT_NE(tip, nullptr);
        const QRect place = tipPlace(*tip);
        EXPECT_TRUE(area.contains(place)) << describe(place);
        if (area.width() > narrowest) {
            EXPECT_GT(place.width(), narrowest) << describe(place);
        }
    }
    closeTips();
}
