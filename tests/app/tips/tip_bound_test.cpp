// Texts whose characters take little or no room (letters under hundreds of combining
// marks, zero-width and format characters, variation selectors, empty lines) on each
// screen: the tooltip lays out no more than can show in the room it has, and is cut
// with "…" after the text's start; a long text that fits the screen still shows whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

#include "app/shown_text.hpp"
#include "app/theme/as_written.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

constexpr QChar ellipsis(0x2026);

// The narrowest character of the tooltip's font among the printable ASCII ones.
double narrowest() {
    const QFontMetricsF metrics(QToolTip::font());
    double out = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = 0x21; c < 0x7F; ++c) out = std::min(out, metrics.horizontalAdvance(QChar(c)));
    return out;
}

// What can show in a tooltip on a screen: it takes at most the screen's width and half
// its height. Its lines hold no more characters than lines of the font's narrowest
// character would (and each the line break or blank that ends it); of a letter with
// the marks on it, no more characters show than a line is high in pixels, each mark
// that shows standing at least a pixel beyond the one before it.
struct Room {
    qsizetype characters = 0;
    qsizetype cluster = 0;
};
Room roomOn(const QScreen& screen) {
    const QFontMetricsF metrics(QToolTip::font());
    const QSize area = screen.availableGeometry().size();
    const auto lines = static_cast<qsizetype>(area.height() / 2.0 / metrics.lineSpacing());
    const auto perLine = static_cast<qsizetype>(area.width() / narrowest()) + 2;
    return {lines * perLine, static_cast<qsizetype>(std::ceil(metrics.lineSpacing()))};
}

// The characters a tooltip lays out: its document's, each paragraph or line break "\n".
QString laidOut(const QString& tip) {
    QTextDocument document;
    document.setHtml(tip);
    QString text = document.toRawText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The most code points of a grapheme cluster of `text`.
qsizetype longestCluster(const QString& text) {
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype longest = 0, start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        longest = std::max(longest, QStringView(text).sliced(start, end - start).toUcs4().size());
        start = end;
    }
    return longest;
}

QString tipOf(const QString& text, bool range, const QScreen* screen) {
    return range ? AsWritten::rangeTextTip(text, true, screen) : AsWritten::toolTip(text, screen);
}

std::string on(const QScreen& screen) {
    const QRect area = screen.availableGeometry();
    return "on " + std::to_string(area.width()) + "x" + std::to_string(area.height());
}

}  // namespace

// Each text is far longer than can show, in characters that take little or no room:
// Qt would lay all of it out. Its tooltip lays out no more than the room holds, the
// text's start as written, cut with "…".
TEST(TipBound, ATextOfCharactersThatTakeNoRoomIsCutToTheRoom) {
    const QString acute(QChar(0x0301));
    struct Case {
        const char* what;
        QString text;
        bool range = false;
    };
    const std::vector<Case> cases = {
        {"400 letters, each under 200 acute accents", ("a" + acute.repeated(200)).repeated(400)},
        {"a range text of such letters", ("K" + acute.repeated(200) + ",").repeated(400), true},
        {"one letter under a million marks", "a" + acute.repeated(1'000'000)},
        {"marks with no letter", acute.repeated(100'000)},
        {"zero-width spaces between two letters", "a" + QString(100'000, QChar(0x200B)) + "b"},
        {"format characters", QString::fromUtf16(u"\u200E\u2062\u00AD\u200C\u200D\u2060").repeated(20'000)},
        {"letters each under 200 variation selectors", ("a" + QString(200, QChar(0xFE0F))).repeated(400)},
        {"empty lines", QString(500'000, QLatin1Char('\n'))},
    };
    for (const QScreen* screen : QGuiApplication::screens()) {
        const Room room = roomOn(*screen);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + on(*screen));
            const QString tip = tipOf(c.text, c.range, screen);
            const QString laid = laidOut(tip);
            EXPECT_LE(laid.size(), room.characters);
            EXPECT_LE(longestCluster(laid), room.cluster);
            ASSERT_TRUE(laid.endsWith(ellipsis)) << laid.right(20).toStdString();
            // None of these wraps or ends a line with blanks: the tooltip is the text's
            // start as written.
            QString start = c.text.first(laid.size() - 1);
            start.replace(QChar::LineSeparator, QLatin1Char('\n'));
            EXPECT_EQ(laid.chopped(1), start);
            EXPECT_GT(laid.size(), 1) << "shows only the ellipsis";
        }
    }
}

// A text cut to the room loses none of what can show: lines of the font's narrowest
// character, and a range text, that fill most of the tooltip show whole.
TEST(TipBound, ALongTextThatFitsTheScreenShowsWhole) {
    const QFontMetricsF metrics(QToolTip::font());
    for (const QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(on(*screen));
        const QSize area = screen->availableGeometry().size();
        // Short of the room by the tooltip's frame and margins, and a line.
        const double width = area.width() - 48, height = area.height() / 2.0 - 48;
        const auto lines = static_cast<qsizetype>(height / std::ceil(metrics.lineSpacing())) - 1;
        QChar thin = QLatin1Char('!');
        for (char16_t c = 0x22; c < 0x7F; ++c)
            if (metrics.horizontalAdvance(QChar(c)) < metrics.horizontalAdvance(thin)) thin = QChar(c);
        const QString narrowLine(static_cast<qsizetype>(width / metrics.horizontalAdvance(thin)) - 1, thin);
        const QString part = QStringLiteral("AKs,");
        const qsizetype partsPerLine = static_cast<qsizetype>(width / metrics.horizontalAdvance(part)) - 1;
        const QString range = part.repeated(partsPerLine * lines) + "QQ";
        struct Case {
            const char* what;
            QString text;
            bool range;
        };
        const std::vector<Case> cases = {
            {"lines of the narrowest character", (narrowLine + "\n").repeated(lines - 1) + narrowLine, false},
            {"a range text", range, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_GT(c.text.size(), 500);
            const QString tip = tipOf(c.text, c.range, screen);
            const TipReading read = readTip(tip, c.text);
            EXPECT_EQ(read.misread, "");
            EXPECT_FALSE(read.cut);
        }
    }
}
