// Texts whose characters take little or no room (letters under hundreds of combining
// marks, zero-width and format characters, variation selectors, empty lines) on each
// screen: the tooltip lays out no more than can show in the room it has, each letter
// with the marks a line holds, and is cut with "…" after the text's start; a long text
// that fits the screen still shows whole.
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
// character would (and each the line break or blank that ends it), and never more than
// AsWritten::longestTip; of a letter with the marks on it, no more characters show than
// a line is high in pixels, each mark that shows standing at least a pixel beyond the
// one before it.
struct Room {
    qsizetype characters = 0;
    qsizetype cluster = 0;
};
Room roomOn(const QScreen& screen) {
    const QFontMetricsF metrics(QToolTip::font());
    const QSize area = screen.availableGeometry().size();
    const auto lines = static_cast<qsizetype>(area.height() / 2.0 / metrics.lineSpacing());
    const auto perLine = static_cast<qsizetype>(area.width() / narrowest()) + 2;
    return {std::min(lines * perLine, AsWritten::longestTip), static_cast<qsizetype>(std::ceil(metrics.lineSpacing()))};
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

// The grapheme clusters of `text`, a letter with the marks on it being one.
QStringList clustersOf(const QString& text) {
    QStringList out;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        out << text.sliced(start, end - start);
        start = end;
    }
    return out;
}

qsizetype codePoints(const QString& text) { return text.toUcs4().size(); }

// The first `most` code points of `text`.
QString firstPoints(const QString& text, qsizetype most) {
    qsizetype at = 0;
    for (qsizetype k = 0; k < most && at < text.size(); ++k)
        at += text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    return text.first(at);
}

// Why `laid` is not the start of `text` with each cluster cut to its first `most` code
// points: empty when it is.
std::string notTheStart(const QString& laid, const QString& text, qsizetype most) {
    const QStringList shown = clustersOf(laid), written = clustersOf(text);
    if (shown.size() > written.size()) return "more clusters than the text";
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const QString& cluster = written[k];
        const QString kept = firstPoints(cluster, most);
        if (shown[k] != kept) return "cluster " + std::to_string(k) + " is not the text's, cut to the bound";
    }
    return {};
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
// Qt would lay all of it out. Its tooltip lays out no more than the room holds: the
// text's start as written, each letter with the first of its marks, which fit a line;
// "…" where letters of the text are left out.
TEST(TipBound, ATextOfCharactersThatTakeNoRoomIsCutToTheRoom) {
    const QString acute(QChar(0x0301));
    struct Case {
        const char* what;
        QString text;
        bool more;  // more letters than can show
        bool range = false;
    };
    const std::vector<Case> cases = {
        {"4,000 letters, each under 200 acute accents", ("a" + acute.repeated(200)).repeated(4000), true},
        {"a range text of such letters", ("K" + acute.repeated(200) + ",").repeated(4000), true, true},
        {"one letter under a million marks", "a" + acute.repeated(1'000'000), false},
        {"marks with no letter", acute.repeated(100'000), false},
        {"zero-width spaces between two letters", "a" + QString(100'000, QChar(0x200B)) + "b", true},
        {"format characters", QString::fromUtf16(u"\u200E\u2062\u00AD\u200C\u200D\u2060").repeated(20'000), true},
        {"letters each under 200 variation selectors", ("a" + QString(200, QChar(0xFE0F))).repeated(4000), true},
        {"empty lines", QString(500'000, QLatin1Char('\n')), true},
    };
    for (const QScreen* screen : QGuiApplication::screens()) {
        const Room room = roomOn(*screen);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + on(*screen));
            const QString tip = tipOf(c.text, c.range, screen);
            const QString laid = laidOut(tip);
            // No more letters than the room holds, each with the marks a line holds,
            // and no more of the text's characters than a tooltip lays out on any
            // screen: besides them, a line break a line and the "…".
            EXPECT_LE(clustersOf(laid).size(), room.characters);
            EXPECT_LE(laid.size(), AsWritten::longestTip + laid.count('\n') + 1);
            // Read whole (none of these ends a line with blanks), the tooltip is the
            // text's start as written, each cluster cut to the first code points that fit.
            const QString read = shownTip(tip);
            EXPECT_EQ(read.endsWith(ellipsis), c.more) << read.right(20).toStdString();
            const QString start = c.more ? read.chopped(1) : read;
            EXPECT_EQ(notTheStart(start, c.text, room.cluster), "");
            for (const QString& cluster : clustersOf(start)) ASSERT_LE(codePoints(cluster), room.cluster);
            EXPECT_GT(start.size(), 0) << "shows only the ellipsis";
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
        QChar thin = QLatin1Char('!');
        for (char16_t c = 0x22; c < 0x7F; ++c)
            if (metrics.horizontalAdvance(QChar(c)) < metrics.horizontalAdvance(thin)) thin = QChar(c);
        const QString narrowLine(static_cast<qsizetype>(width / metrics.horizontalAdvance(thin)) - 1, thin);
        // As many lines as fit, and no more characters than a tooltip lays out.
        const auto lines = std::min(static_cast<qsizetype>(height / std::ceil(metrics.lineSpacing())) - 1,
                                    AsWritten::longestTip / (narrowLine.size() + 1));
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

// A name of letters under many marks that fits the screen shows whole in its tooltip
// on a small screen too, each letter with the marks a line holds: the marks a letter
// keeps take no other letter's room.
TEST(TipBound, ANameOfLettersUnderManyMarksThatFitsTheScreenShowsWhole) {
    const QString acute(QChar(0x0301));
    const QFontMetricsF metrics(QToolTip::font());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const Room room = roomOn(*screen);
        for (const int marks : {19, 40}) {
            SCOPED_TRACE(std::to_string(marks) + " marks a letter " + on(*screen));
            const QString name = ("b" + acute.repeated(marks)).repeated(300);
            // It fits: its letters on lines of the room's width, fewer than fit its height.
            const QSize area = screen->availableGeometry().size();
            const double lines = std::ceil(300 * metrics.horizontalAdvance(QLatin1Char('b')) / (area.width() - 48.0));
            ASSERT_LT(lines * std::ceil(metrics.lineSpacing()), area.height() / 2.0 - 48);
            const QString read = shownTip(AsWritten::toolTip(name, screen));
            EXPECT_FALSE(read.endsWith(ellipsis)) << read.right(20).toStdString();
            EXPECT_EQ(clustersOf(read).size(), 300);
            EXPECT_EQ(notTheStart(read, name, room.cluster), "");
        }
    }
}
