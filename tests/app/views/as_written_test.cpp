// Texts from files and users shown as written: tooltips that show every character and
// wrap, and control texts on one line in which "&" is an ampersand.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

#include "app/shown_text.hpp"
#include "app/theme/as_written.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

const QString names[] = {
    "Tom & Jerry",
    "Squeeze <i>wide</i>",
    "a &amp; b",
    "<b>bold</b>",
    "<qt>whole</qt>",
    "Caf\u00E9 cr\u00E8me, Cafe\u0301 a\u0300 la carte",
    "two\nlines",
    "  spaces  kept  ",
    "https://example.com/x?a=1&b=2",
};

}  // namespace

// Every character shows as it is written, but for the blanks at the end of a line,
// which show nothing and would only widen the tooltip.
TEST(AsWritten, ATooltipShowsEveryCharacterAsWritten) {
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString tip = AsWritten::toolTip(name);
        EXPECT_TRUE(Qt::mightBeRichText(tip));  // read as the markup it is, never guessed
        EXPECT_EQ(misreading(tip, name), "");
        QString written = name;
        while (written.endsWith(' ')) written.chop(1);
        EXPECT_EQ(shownTip(tip), written);
    }
    EXPECT_EQ(AsWritten::toolTip(""), "");
}

// Each line break of a text gives one new line of its tooltip, whichever it is; blanks
// and tabs before it, or where the tooltip wraps, are left out.
TEST(AsWritten, EachLineBreakGivesOneLine) {
    const QString breaks[] = {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"};
    for (const QString& lineBreak : breaks) {
        SCOPED_TRACE(QString::number(lineBreak.front().unicode(), 16).toStdString() + " of " +
                     std::to_string(lineBreak.size()));
        const QString text = "Tom & Jerry\t " + lineBreak + "Range pack" + lineBreak + lineBreak + "end" + lineBreak;
        const QString tip = AsWritten::toolTip(text);
        EXPECT_EQ(tipLines(tip).lines.join('|').toStdString(), "Tom & Jerry|Range pack||end");
        EXPECT_EQ(misreading(tip, text), "");
    }
}

// A run too long for a line breaks after its commas and blanks, so that a range text
// breaks between its parts and never inside a hand; only a part that is itself too long
// breaks between its characters, an accent staying on its letter. Words of a usual
// length, and texts that break by themselves, get no break points.
TEST(AsWritten, ALongRunBreaksBetweenItsPartsAndOnlyThenBetweenItsCharacters) {
    const QString z(QChar(0x200B));
    const auto broken = [&](const QString& piece, const QString& between) {
        QStringList characters;
        for (const QChar c : piece) characters << QString(c);
        return characters.join(between);
    };
    struct Case {
        const char* what;
        QString text;
        QString breakable;
    };
    const QString accented = QString("Cafe\u0301").repeated(20);  // 100 characters, no break
    const QString accentedBroken = QString("C" + z + "a" + z + "f" + z + "e\u0301" + z).repeated(20).chopped(1);
    const std::vector<Case> cases = {
        {"words", "8max-100bb vs a 3-bet, as read", "8max-100bb vs a 3-bet, as read"},
        {"a run of the longest", QString(AsWritten::longestUnbrokenRun, 'Q'), QString(AsWritten::longestUnbrokenRun, 'Q')},
        {"a range text from the solver", "KK-QQ,AdAc,AsAc,AsAd,AcKc,AdKd,AsKs,Ac5c,Ad5d,As5s",
         "KK-QQ," + z + "AdAc," + z + "AsAc," + z + "AsAd," + z + "AcKc," + z + "AdKd," + z + "AsKs," + z + "Ac5c," + z +
             "Ad5d," + z + "As5s"},
        {"a part too long", "AA," + QString(45, 'Q') + ",KK", "AA," + z + broken(QString(45, 'Q'), z) + "," + z + "KK"},
        {"no-break spaces", "Squeeze\u00A0" + QString(40, 'w') + "\u00A0x", "Squeeze\u00A0" + z + QString(40, 'w') + "\u00A0" + z + "x"},
        {"a run of 2,000", QString(2000, 'Q'), broken(QString(2000, 'Q'), z)},
        {"accents", accented, accentedBroken},
        {"a long run, then a line", QString(50, 'x') + "\nRange pack", broken(QString(50, 'x'), z) + "\nRange pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AsWritten::breakable(c.text).toStdU16String(), c.breakable.toStdU16String());
    }

    // The worst shape a user can type: a part after every character. It grows with the
    // text, never faster than twice its length.
    const QString commas = QString("A,").repeated(100'000);
    const QString commasBroken = AsWritten::breakable(commas);
    EXPECT_EQ(commasBroken.count(z), 99'999);
    EXPECT_LE(commasBroken.size(), 2 * commas.size());
    EXPECT_EQ(AsWritten::breakable(QString(200'000, 'Q')).count(z), 199'999);
}

// A range text gets a break after each part and a word joiner wherever the text itself
// would break inside a part, however long the part: where a part is wider than its line
// is for the layout to say. Nothing else changes, and the work grows with the text.
TEST(AsWritten, ARangeTextIsMadeToBreakOnlyBetweenItsParts) {
    const QString z(QChar(0x200B)), j(QChar(0x2060));
    const QString longPart = QString(20, 'K') + "-" + QString(20, 'Q');
    struct Case {
        const char* what;
        QString text;
        QString laid;
    };
    const std::vector<Case> cases = {
        {"parts with a hyphen", "KK-QQ,AKs-AQs,22", "KK-" + j + "QQ," + z + "AKs-" + j + "AQs," + z + "22"},
        {"a hyphen before a digit, which does not break", "22-55,A5s@50", "22-55," + z + "A5s@50"},
        {"blanks after the commas", "QQ-TT, AKs", "QQ-" + j + "TT, " + z + "AKs"},
        {"a long part", "AA," + longPart + ",QQ",
         "AA," + z + QString(20, 'K') + "-" + j + QString(20, 'Q') + "," + z + "QQ"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AsWritten::Laid laid = AsWritten::rangeBreakable(c.text);
        EXPECT_EQ(laid.text.toStdU16String(), c.laid.toStdU16String());
        EXPECT_EQ(withoutBreakChances(laid.text), c.text);
        ASSERT_EQ(laid.inserted.size(), static_cast<size_t>(laid.text.size() - c.text.size()));
        for (size_t k = 0; k < laid.inserted.size(); ++k) {
            const QChar put = laid.text[laid.inserted[k] + static_cast<qsizetype>(k)];
            EXPECT_TRUE(put == z[0] || put == j[0]) << "at " << laid.inserted[k];
        }
    }

    // The worst shapes a user can type: parts joined by commas alone, where the text
    // offers no break of its own before its end; a hyphen in every part of two
    // characters; commas only; and one part of 200,000 characters.
    struct Shape {
        const char* what;
        QString text;
        qsizetype breaks;
        qsizetype joins;
    };
    const std::vector<Shape> shapes = {
        {"parts joined by commas alone", QString("AKs,").repeated(50'000).chopped(1), 49'999, 0},
        {"weighted combinations", QString("AsKd@12.5,").repeated(20'000).chopped(1), 19'999, 0},
        {"a hyphen in every part", QString("A-A,").repeated(50'000), 49'999, 50'000},
        {"commas only", QString(200'000, ','), 199'999, 0},
        {"one part", QString(100'000, 'A') + "-" + QString(99'999, 'Q'), 0, 1},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const AsWritten::Laid laid = AsWritten::rangeBreakable(shape.text);
        EXPECT_EQ(laid.text.count(z), shape.breaks);
        EXPECT_EQ(laid.text.count(j), shape.joins);
        EXPECT_EQ(laid.original(laid.text.size()), shape.text.size());
    }
}

// A tooltip reads as its lines where they fit the screen, as written and without break
// points; a text too wide for the screen wraps within it, ending with its last line.
TEST(AsWritten, ATooltipWrapsOnlyATextTooWideForTheScreen) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    const QRect screen = owner.screen()->availableGeometry();
    const int line = QFontMetrics(QToolTip::font()).lineSpacing();
    const auto shown = [&](const QString& tip) -> QLabel* {
        closeTips();
        QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), tip, &owner);
        return qobject_cast<QLabel*>(shownTipWindow());
    };
    // The tooltip's text laid out at the width it is shown at: its lines, and the
    // height left below them.
    struct Laid {
        int lines = 0;
        double spare = 0;
    };
    const auto laidOut = [](const QLabel& tip) {
        QTextDocument document;
        document.setDefaultFont(tip.font());
        document.setDocumentMargin(0);
        document.setHtml(tip.text());
        const QRect inside = tip.contentsRect().adjusted(tip.margin(), tip.margin(), -tip.margin(), -tip.margin());
        document.setTextWidth(inside.width());
        Laid laid;
        laid.spare = inside.height() - document.size().height();
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) laid.lines += b.layout()->lineCount();
        return laid;
    };
    struct Case {
        const char* what;
        QString text;
        int lines;  // 0: as many as it wraps to
    };
    const std::vector<Case> cases = {
        {"a short help", "Unknown card: QQ. Write cards like Kd7h2h.", 1},
        {"two lines", "Tom & Jerry\nRange pack", 2},
        {"a name too wide for the screen", "Tom & Jerry <i>" + QString(400, 'x') + "\nRange pack", 0},
        {"a range part too wide for the screen", "Unknown range part: " + QString(1000, 'Q'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tip = AsWritten::toolTip(c.text);
        EXPECT_EQ(misreading(tip, c.text), "");
        QLabel* window = shown(tip);
        ASSERT_NE(window, nullptr);
        EXPECT_LE(window->width(), screen.width());
        const Laid laid = laidOut(*window);
        if (c.lines != 0) {
            EXPECT_EQ(laid.lines, c.lines);
        } else {
            EXPECT_GT(laid.lines, 2);
        }
        EXPECT_LT(laid.spare, line) << "an empty line after the last";
    }
    closeTips();
}

// A tooltip that wraps keeps a word or a part whole where it fits the screen, even when
// it is wider than a usual tooltip; only one wider than the screen breaks between its
// characters.
TEST(AsWritten, ATooltipBreaksAWordOnlyWhereItIsWiderThanTheScreen) {
    const double screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const QFontMetricsF metrics(QToolTip::font());
    int fits = 1;
    while (metrics.horizontalAdvance(QString(fits + 1, 'K')) < screen * 0.9) ++fits;
    ASSERT_GT(metrics.horizontalAdvance(QString(fits, 'K')), 80 * QFontMetrics(QToolTip::font()).averageCharWidth());
    struct Case {
        const char* what;
        QString tip;
        QString word;
        bool whole;
    };
    const QString wide(fits, 'K'), tooWide(3 * fits, 'K');
    const QString parts = QString("AKs-ATs,").repeated(30);
    const std::vector<Case> cases = {
        {"a range part that fits", AsWritten::rangeTextTip(parts + wide + "," + parts + "QQ", true), wide, true},
        {"a word that fits", AsWritten::toolTip("Unknown range part: " + wide + " in " + parts), wide, true},
        {"a range part too wide", AsWritten::rangeTextTip(parts + tooWide + ",QQ", true), tooWide, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TipLines shown = tipLines(c.tip);
        ASSERT_GT(shown.lines.size(), 1);
        const bool whole = std::any_of(shown.lines.begin(), shown.lines.end(),
                                       [&](const QString& line) { return line.contains(c.word); });
        EXPECT_EQ(whole, c.whole) << shown.lines.join(QLatin1Char('\n')).toStdString();
        for (const QString& line : shown.lines) EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), screen);
    }
}

namespace {

// A tooltip without its last line, as markup.
QString withoutLastLine(const QString& tip) {
    const TipLines shown = tipLines(tip);
    QString html = "<p style='white-space:pre'>";
    for (qsizetype i = 0; i + 1 < shown.lines.size(); ++i) {
        if (i > 0) html += shown.wraps[static_cast<size_t>(i - 1)] ? "<br>" : "\n";
        html += shown.lines[i].toHtmlEscaped();
    }
    return html + "</p>";
}

}  // namespace

// Every tooltip fits the screen's width and half its height, so that it stands below or
// above the pointer; a text too long for that shows from its start, as many lines as
// fit, the last cut after a word with "…", and then the help line, if any, whole on a
// line of its own.
TEST(AsWritten, ATooltipTooLongForTheScreenShowsItsStart) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    const QRect screen = owner.screen()->availableGeometry();
    QStringList numbered;
    for (int i = 1; i <= 300; ++i) numbered << "Line " + QString::number(i) + " of a long note";
    struct Case {
        const char* what;
        QString tip;
        QString text;
        QString help;
    };
    const QString words = QString("Tom & Jerry <i>squeeze</i> ").repeated(500).trimmed();
    const QString help = "Click to load into Player 1";
    const std::vector<Case> cases = {
        {"many lines", AsWritten::toolTip(numbered.join('\n')), numbered.join('\n'), {}},
        {"many words", AsWritten::toolTip(words), words, {}},
        {"a cut text and its help", AsWritten::cutTextTip(words, true, help), words, help},
        {"a cut text of many lines and its help", AsWritten::cutTextTip(numbered.join('\n'), true, help),
         numbered.join('\n'), help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeTips();
        QToolTip::showText(owner.mapToGlobal(QPoint(10, 10)), c.tip, &owner);
        const QWidget* window = shownTipWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(screen.contains(tipPlace(*window)));
        EXPECT_LE(window->height(), screen.height() / 2);
        if (!c.help.isEmpty()) {
            EXPECT_EQ(tipLines(c.tip).lines.last(), c.help);
        }
        const TipReading read = readTip(c.help.isEmpty() ? c.tip : withoutLastLine(c.tip), c.text);
        EXPECT_EQ(read.misread, "");
        ASSERT_TRUE(read.cut) << shownTip(c.tip).right(20).toStdString();
        // Cut where the text may break, its blanks left out.
        qsizetype cut = read.end;
        while (cut < c.text.size() && c.text[cut].isSpace()) ++cut;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, c.text);
        breaks.setPosition(cut);
        EXPECT_TRUE(breaks.isAtBoundary()) << "cut inside a word: " << shownTip(c.tip).right(20).toStdString();
        EXPECT_GT(tipLines(c.tip).lines.size(), 10);
    }
    closeTips();
}

// The start of a text that can show: whole clusters, each cut to its first code points
// (the marks beyond are left out, the letters after them kept), cut before the first
// cluster past the bounds, which says that the text goes on.
TEST(AsWritten, TheStartOfATextKeepsWholeLettersWithTheirFirstMarks) {
    const QString acute(QChar(0x0301));
    const QString script = QString::fromUcs4(U"\U0001D49C");  // two UTF-16 units
    struct Case {
        const char* what;
        QString text;
        qsizetype most, clusters, perCluster;
        QString start;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a text that fits", "Tom & Jerry", 100, 100, 4, "Tom & Jerry", false},
        {"too many units", "Tom & Jerry", 5, 100, 4, "Tom &", true},
        {"too many clusters", "Tom & Jerry", 100, 3, 4, "Tom", true},
        {"a letter under more marks than a cluster keeps", "e" + acute.repeated(6) + "f", 100, 100, 3,
         "e" + acute.repeated(2) + "f", false},
        {"a letter under a hundred thousand marks", "a" + acute.repeated(100'000) + "bc", 100, 100, 4,
         "a" + acute.repeated(3) + "bc", false},
        {"letters outside the basic plane, never split", script.repeated(3), 3, 10, 4, script, true},
        {"empty", "", 10, 10, 4, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AsWritten::Start start = AsWritten::startOf(c.text, c.most, c.clusters, c.perCluster);
        EXPECT_EQ(start.text.toStdU16String(), c.start.toStdU16String());
        EXPECT_EQ(start.cut, c.cut);
    }
}

// A line shows a text whole where it fits and otherwise ends with "…", also where the
// text goes on after the start it is given, and whatever its characters.
TEST(AsWritten, ALineThatShowsLessThanItsTextEndsWithAnEllipsis) {
    const QFont font = QToolTip::font();
    const QChar ellipsis(0x2026);
    EXPECT_EQ(AsWritten::elided(QStringLiteral("Tom & Jerry"), font, 400), "Tom & Jerry");
    EXPECT_EQ(AsWritten::elided(QStringLiteral("Tom & Jerry"), font, 400, true), QString("Tom & Jerry") + ellipsis);
    const QString marked = ("b" + QString(40, QChar(0x0301))).repeated(300);
    for (const QString& text : {QString(300, 'b'), marked}) {
        const QString line = AsWritten::elided(text, font, 200);
        EXPECT_TRUE(line.endsWith(ellipsis)) << line.right(20).toStdString();
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 200);
        EXPECT_GT(line.count('b'), 5);
    }
}

TEST(AsWritten, ACutTextIsReadWholeBeforeItsHelpLine) {
    EXPECT_EQ(AsWritten::cutTextTip("Tom & Jerry", false, "Range pack"), "Range pack");
    EXPECT_EQ(AsWritten::cutTextTip("Tom & Jerry", false), "");
    EXPECT_EQ(shownTip(AsWritten::cutTextTip("Tom & Jerry", true, "Range pack")), "Tom & Jerry\nRange pack");
    EXPECT_EQ(shownTip(AsWritten::cutTextTip("<b>bold</b>", true)), "<b>bold</b>");
}

TEST(AsWritten, AControlTextShowsItsAmpersandsAndGivesNoShortcut) {
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString text = AsWritten::control(name);
        // On one line: the line break of "two\nlines" shows as a blank.
        EXPECT_EQ(shownControl(text), QString(name).replace('\n', ' '));
        EXPECT_FALSE(givesShortcut(text));
    }
    EXPECT_EQ(AsWritten::control("Tom & Jerry"), "Tom && Jerry");
}

// A one-line control shows each tab and each line break as one blank; CR LF is one.
TEST(AsWritten, AOneLineTextHasABlankForEachTabAndLineBreak) {
    const struct {
        QString text, oneLine;
    } cases[] = {
        {"", ""},
        {"Mine", "Mine"},
        {"a\tb", "a b"},
        {"a\r\nb", "a b"},
        {"a\n\rb", "a  b"},
        {"a\r\rb", "a  b"},
        {"a\vb\fc\u0085d", "a b c d"},
        {"a\u2028b\u2029c", "a b c"},
        {"\t\ta\n", "  a "},
        {"a\u00A0b\u3000c", "a\u00A0b\u3000c"},  // blanks that break no line stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AsWritten::oneLine(c.text).toStdString(), c.oneLine.toStdString());
        EXPECT_EQ(shownControl(AsWritten::control(c.text)).toStdString(), c.oneLine.toStdString());
    }
    EXPECT_EQ(AsWritten::control("Tom\t&\nJerry"), "Tom && Jerry");
}
