// A text drawn on a few lines: a range text wraps only between its parts, on its lines
// and in its tooltip, and what is drawn is the text itself. A one-line label: what it
// reads, and the start of a long name it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolTip>

#include "app/shown_text.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/fitted_label.hpp"
#include "core/combos.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Range texts whose parts hold a "-", which the text itself would break after.
const QString rangeTexts[] = {
    "AdAc,AsAc,AsAd,AcKc,AdKd,22,KK-QQ,Ac5c,Ad5d,As5s",
    "AKs-AQs,K8s-K7s,Q9s-Q6s,J9s-J7s,T8s-T6s,98s-96s,87s-85s,76s-75s",
    "QQ-TT, AKs-ATs, KQo-KJo, A5s-A2s@50",
    "22-55,A2s-A5s@50,KK-QQ@25.5,AKo-AJo@12.5,JJ-88",
    // A part of 47 characters, which fits a line of its own.
    "AA,KK,QQ,JJ,TT,99,88,AKs-AQs-AJs-ATs-A9s-A8s-A7s-A6s-A5s-A4s-A3s-A2s,22,33",
};

QFont rangeFont() { return Theme::font(11, QFont::Normal, Theme::Design::monospaced); }

// Texts of `length` characters: words; letters each under 200 combining acute accents;
// zero-width spaces between two letters.
QString repeatedTo(const QString& unit, qsizetype length) {
    return unit.repeated(length / unit.size() + 1).first(length);
}
QString wordsOf(qsizetype length) { return repeatedTo(QStringLiteral("Squeeze wide vs the button "), length); }
QString markedOf(qsizetype length) { return repeatedTo("a" + QString(QChar(0x0301)).repeated(200), length); }
QString zeroWidthOf(qsizetype length) { return "a" + QString(length - 2, QChar(0x200B)) + "b"; }

// The parts of a range text, each with the comma that ends it.
QStringList partsOf(const QString& text) {
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); ++at)
        if (text[at] == QLatin1Char(',') || at + 1 == text.size()) {
            parts << text.mid(from, at + 1 - from).trimmed();
            from = at + 1;
        }
    return parts;
}

// Why a line of a range text does not end between two parts (empty when it does): a
// line other than the last ends with a comma, and a line starts with no blank.
std::string brokenInsideAPart(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && !lines[i].trimmed().endsWith(QLatin1Char(',')))
            return "a line ends inside a part: " + lines[i].toStdString();
        if (lines[i].startsWith(QLatin1Char(' '))) return "a line starts with a blank: " + lines[i].toStdString();
    }
    return {};
}

// A range text on screen, on at most `maxLines` lines, read whole on hover when cut.
std::unique_ptr<ClampedText> shownRangeText(const QString& text, int maxLines = ClampedText::noLineLimit) {
    auto view = std::make_unique<ClampedText>(rangeFont(), Qt::gray, maxLines);
    view->setFullTextTip(true);
    view->setRangeText(true);
    view->setText(text);
    view->show();
    return view;
}

// The widest of a range text's parts, with its comma, in a font.
double widestPart(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& part : partsOf(text)) widest = std::max(widest, metrics.horizontalAdvance(part));
    return widest;
}

}  // namespace

// At every width from its widest part up to its whole width, a range text breaks only
// after its commas; the lines drawn are the text itself.
TEST(ClampedText, ARangeTextBreaksOnlyBetweenItsParts) {
    const QFontMetricsF metrics(rangeFont());
    for (const QString& text : rangeTexts) {
        SCOPED_TRACE(text.toStdString());
        const auto view = shownRangeText(text);
        const int whole = static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
        for (int width = static_cast<int>(std::ceil(widestPart(text, rangeFont()))); width <= whole; ++width) {
            view->resize(width, view->height());
            const QStringList lines = view->shownLines();
            ASSERT_EQ(lines.join(QString()).toStdString(), text.toStdString()) << "at " << width << " px";
            ASSERT_EQ(brokenInsideAPart(lines), "") << "at " << width << " px";
        }
    }
}

// A part wider than the line breaks between its characters, a "-" in it or not; every
// line fits.
TEST(ClampedText, APartWiderThanTheLineBreaksBetweenItsCharacters) {
    const QFontMetricsF metrics(rangeFont());
    const QString texts[] = {
        "AA,KQJT98765432KQJT-98765432AKQJT9,QQ",
        "AA," + QString(30, 'K') + "-" + QString(30, 'Q') + ",QQ",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto view = shownRangeText(text);
        view->resize(100, view->height());
        const QStringList lines = view->shownLines();
        EXPECT_EQ(lines.join(QString()).toStdString(), text.toStdString());
        EXPECT_GT(lines.size(), 2);
        for (const QString& line : lines) {
            EXPECT_FALSE(line.isEmpty());
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 100.5) << line.toStdString();
        }
    }
}

// A range text cut on its lines is read whole on hover; too wide for the screen, its
// tooltip wraps only between its parts, and lies inside the screen.
TEST(ClampedText, ACutRangeTextsTooltipWrapsOnlyBetweenItsParts) {
    for (const QString& part : rangeTexts) {
        const QString text = QStringList(8, part).join(QLatin1Char(','));
        SCOPED_TRACE(text.toStdString());
        const auto view = shownRangeText(text, 2);
        view->resize(240, view->height());
        ASSERT_TRUE(view->isCut());
        ASSERT_NE(tipAt(view.get(), {2, 2}), "");
        EXPECT_EQ(misreading(QToolTip::text(), text), "");
        const TipLines shown = tipLines(QToolTip::text());
        EXPECT_GT(shown.lines.size(), 1);
        EXPECT_EQ(brokenInsideAPart(shown.lines), "");
        const QWidget* tip = shownTipWindow();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(view->screen()->availableGeometry().contains(tipPlace(*tip)));
        closeTips();
    }
    // Not cut, it has none.
    const auto view = shownRangeText("AA,KK", 2);
    view->resize(240, view->height());
    EXPECT_EQ(tipAt(view.get(), {2, 2}), "");
}

// A long range text on a player card, too long for the screen even in a tooltip as wide
// as the screen: the tooltip lies inside the screen, begins with the text's start and
// holds as many of its lines as fit, the last cut after a part with "…". The card
// keeps the whole text.
TEST(ClampedText, ARangeTextsTooltipNeverPassesTheScreen) {
    const char* const weights[] = {"@12.5", "@25", "@50", "@75", "@33.33"};
    QStringList hands, weighted;
    for (int combo = 0; combo < 1326; ++combo) {
        hands << QString::fromStdString(Combos::name(combo));
        weighted << hands.back() + weights[combo % 5];
    }
    struct Case {
        const char* what;
        QString text;
    };
    const std::vector<Case> cases = {
        {"420 weighted hands", weighted.mid(0, 420).join(QLatin1Char(','))},
        {"all hands", hands.join(QLatin1Char(','))},
        {"all hands weighted", weighted.join(QLatin1Char(','))},
        {"parts joined by commas alone", QString("AKs,").repeated(25'000).chopped(1)},
        {"blanks between the parts", QString("AKs, ").repeated(5'000).chopped(2)},
        {"parts with a hyphen", QString("KK-QQ,AKs-ATs,").repeated(2'000).chopped(1)},
        {"a part wider than the screen", "AA," + QString(3'000, 'K') + ",QQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto view = shownRangeText(c.text, 2);
        view->resize(260, view->height());
        ASSERT_TRUE(view->isCut());
        ASSERT_NE(tipAt(view.get(), {2, 2}), "");
        const QWidget* tip = shownTipWindow();
        ASSERT_NE(tip, nullptr);
        const QRect screen = view->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(tipPlace(*tip))) << "at " << tipPlace(*tip).y() << ", " << tip->height() << " high";
        const TipLines shown = tipLines(QToolTip::text());
        ASSERT_FALSE(shown.lines.isEmpty());
        EXPECT_TRUE(c.text.startsWith(shown.lines.front())) << shown.lines.front().toStdString();
        const TipReading reading = readTip(QToolTip::text(), c.text);
        EXPECT_EQ(reading.misread, "");
        if (reading.cut) {
            EXPECT_GT(reading.end, 100);
        }
        EXPECT_EQ(view->text(), c.text);
        closeTips();
    }
    // Wherever the pointer is, the tooltip stands below or above it and never covers
    // it (a tooltip that covers the pointer goes as soon as it shows).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int y : {0, screen.height() / 3, screen.height() / 2, screen.height() - 40}) {
        SCOPED_TRACE(y);
        const auto view = shownRangeText(weighted.join(QLatin1Char(',')), 2);
        view->setGeometry(20, y, 260, view->height());
        const QPoint pointer(2, view->height() / 2);
        ASSERT_NE(tipAt(view.get(), pointer), "");
        const QWidget* tip = shownTipWindow();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(screen.contains(tipPlace(*tip)));
        EXPECT_FALSE(tipPlace(*tip).contains(view->mapToGlobal(pointer)))
            << "the tooltip " << tipPlace(*tip).y() << " to " << tipPlace(*tip).bottom() << " covers the pointer at "
            << view->mapToGlobal(pointer).y();
        closeTips();
    }

    // A cut after a part: its comma is the last character before the ellipsis.
    const auto view = shownRangeText(hands.join(QLatin1Char(',')).repeated(3), 2);
    view->resize(260, view->height());
    const QString read = tipAt(view.get(), {2, 2});
    EXPECT_TRUE(read.endsWith(QStringLiteral(",\u2026"))) << read.right(20).toStdString();
    EXPECT_EQ(brokenInsideAPart(tipLines(QToolTip::text()).lines.mid(0, -1)), "");
    closeTips();
}

// A cut text is whole for a screen reader at once, before anyone hovers over it: its
// description is the whole text as written; a text that is not cut, and shows as
// written, has none.
TEST(ClampedText, ACutTextIsWholeForAScreenReaderAtOnce) {
    const QString note = QString("Tom & Jerry <i>squeeze</i> ").repeated(20) + "Range pack";
    const QString range = QStringList(8, rangeTexts[0]).join(QLatin1Char(','));
    for (const bool isRange : {false, true}) {
        SCOPED_TRACE(isRange ? "a range text" : "a note");
        const QString text = isRange ? range : note;
        auto view = std::make_unique<ClampedText>(rangeFont(), Qt::gray, 2);
        view->setFullTextTip(true);
        view->setRangeText(isRange);
        view->setText(text);
        view->resize(240, view->height());
        view->show();
        ASSERT_TRUE(view->isCut());
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Description).toStdString(), text.toStdString());
        view->resize(4000, view->height());
        ASSERT_FALSE(view->isCut());
        EXPECT_EQ(read->text(QAccessible::Description), "");
    }
}

// A one-line text that gives way with "…" reads, on hover and for a screen reader at
// once, the same text: cut, the whole text and the help line; not cut, the help line
// alone. A sentence that may hold a long typed text reads whole, cut or not.
// Letters under many marks, on the lines after the first: each line is drawn inside
// its own band, and the first line's letters look as they do beside letters without
// marks.
TEST(ClampedText, EachLineIsDrawnInsideItsOwnBand) {
    const QFont font = Theme::font(12);
    const auto drawn = [&](const QString& letter) {
        ClampedText text(font, Qt::white, 3);
        text.setFixedWidth(380);
        text.setText("This replaces your saved range " + letter.repeated(300) + ".");
        text.show();
        return text.grab().toImage();
    };
    const QImage plain = drawn("b"), marked = drawn("b" + QString(19, QChar(0x0301)));
    ASSERT_EQ(marked.size(), plain.size());
    // Above the descenders of the first line, where the second line's band starts.
    const QFontMetricsF metrics(font);
    const int above = static_cast<int>(std::floor(metrics.lineSpacing() - metrics.descent()));
    ASSERT_GT(above, 0);
    EXPECT_EQ(marked.copy(0, 0, marked.width(), above), plain.copy(0, 0, plain.width(), above));
}

TEST(FittedLabel, ReadsTheSameOnHoverAndForAScreenReader) {
    const QString text = QString("Tom & Jerry <i>squeeze</i> ").repeated(6).trimmed();
    struct Case {
        const char* what;
        bool whole;  // the whole text, cut or not; otherwise the whole text when cut
        QString help;
        int width;
        QString reads;
    };
    const Case cases[] = {
        {"cut, with a help line", false, "Range pack", 120, text + "\nRange pack"},
        {"cut, without one", false, {}, 120, text},
        {"not cut, with a help line", false, "Range pack", 4000, "Range pack"},
        {"not cut, without one", false, {}, 4000, {}},
        {"a sentence, cut", true, {}, 120, text},
        {"a sentence, not cut", true, {}, 4000, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FittedLabel label(Theme::font(11), Qt::gray, 1.0);
        if (c.whole) label.setWholeTextTip();
        else label.setFullTextTip(true, c.help);
        label.setText(text);
        label.resize(c.width, 20);
        label.show();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Description).toStdString(),
                  c.reads.toStdString());
        if (c.reads.isEmpty()) EXPECT_EQ(tipAt(&label, {2, 2}), "");
        else EXPECT_EQ(tipMisreadingAt(&label, {2, 2}, c.reads), "");
        closeTips();
    }
}

// A name of any length and of any characters shows on one line from its start, cut
// with "…" where it goes on: long words shrink to the smallest size first; a letter
// under 200 marks and characters that take no room are cut where no more of them can
// show, before the label measures them; every character counts as itself. The screen
// reader has the name as written, and the label asks for no more room than a screen
// has.
TEST(FittedLabel, ShowsTheStartOfALongNameCutWithAnEllipsis) {
    const struct {
        const char* what;
        QString name;
        double minimumScale;
    } cases[] = {
        {"words", wordsOf(1'005'000), 1.0},
        {"words that shrink first", wordsOf(1'005'000), 0.8},
        {"one word", QString(1'005'000, 'w'), 1.0},
        {"letters under 200 marks", markedOf(1'005'000), 1.0},
        {"characters that take no room", zeroWidthOf(1'005'000), 1.0},
        // Which Qt would take as the end of a shorter variant of the text.
        {"words around U+009C", ("Tom" + QString(QChar(0x9C)) + "Jerry ").repeated(100), 1.0},
        {"words of 1,000 characters", wordsOf(1'000), 1.0},
    };
    int widestScreen = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        widestScreen = std::max(widestScreen, screen->geometry().width());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FittedLabel label(Theme::font(11), Qt::gray, c.minimumScale);
        label.setFullTextTip(true, "Help");
        label.setText(c.name);
        label.resize(300, 20);
        label.show();
        const QString shown = label.shownText();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.right(40).toStdString();
        EXPECT_GT(shown.size(), 1);
        EXPECT_TRUE(startsLetterByLetter(c.name, shown.chopped(1))) << shown.left(40).toStdString();
        EXPECT_LE(QFontMetricsF(label.shownFont()).horizontalAdvance(shown), 300.0);
        EXPECT_EQ(label.shownFont().pixelSize(), c.minimumScale < 1 ? 9 : 11);
        EXPECT_TRUE(label.isCut());
        EXPECT_TRUE(label.accessibleDescription() == c.name + "\nHelp");
        EXPECT_GE(label.sizeHint().width(), 300);
        EXPECT_LE(label.sizeHint().width(), widestScreen);
    }
}

// A long text on a few lines shows its start on them, the last cut with "…", whatever
// its characters: words, letters under 200 marks, and characters that take no room,
// which are cut where no more of them can show.
TEST(ClampedText, ShowsTheStartOfALongTextCutWithAnEllipsis) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"words", wordsOf(1'005'000)},
        {"letters under 200 marks", markedOf(1'005'000)},
        {"characters that take no room", zeroWidthOf(1'005'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClampedText view(Theme::font(11), Qt::gray, 2);
        view.setFullTextTip(true);
        view.setText(c.text);
        view.resize(300, view.height());
        view.show();
        const QStringList lines = view.shownLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), 2);
        EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().right(40).toStdString();
        const QString start = lines.join("").chopped(1);
        EXPECT_FALSE(start.isEmpty());
        EXPECT_TRUE(startsLetterByLetter(c.text, start)) << start.left(40).toStdString();
        EXPECT_TRUE(view.isCut());
        EXPECT_TRUE(view.accessibleDescription() == c.text);
    }
}

// A name holding U+009C, which Qt's measures of a text take as the end of a shorter
// variant of it, is measured and drawn whole: the label draws exactly the pixels it
// draws for the same name with U+0080 in its place (another control character, drawn
// as the same box), whether it gets the room it asks for or all of a row, at its size,
// shrunk or cut, and wherever it is aligned.
TEST(FittedLabel, ANameWithAStringTerminatorIsMeasuredAndDrawnWhole) {
    const QString name = "Stop%1Here and there";
    const auto drawn = [](const QString& text, bool asksForItsRoom, Qt::Alignment alignment, int width) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new FittedLabel(Theme::font(11), Qt::white, 0.7, &row);
        label->setAlignment(alignment);
        label->setText(text);
        layout->addWidget(label, asksForItsRoom ? 0 : 1);
        if (asksForItsRoom) layout->addStretch(1);
        row.resize(width, 20);
        row.show();
        return row.grab().toImage();
    };
    const double natural = QFontMetricsF(Theme::font(11)).horizontalAdvance(name.arg(QChar(0x80)));
    ASSERT_GT(natural, 60);
    // Room to spare; enough once shrunk; too little even then.
    const int widths[] = {static_cast<int>(natural) + 80, static_cast<int>(natural * 0.85),
                          static_cast<int>(natural / 2)};
    for (const bool asksForItsRoom : {true, false})
        for (const auto& [side, alignment] : {std::pair{"left", Qt::AlignLeft}, std::pair{"centre", Qt::AlignHCenter},
                                              std::pair{"right", Qt::AlignRight}})
            for (const int width : widths) {
                SCOPED_TRACE(std::string(asksForItsRoom ? "its own room, " : "the row, ") + side + ", " +
                             std::to_string(width) + " px");
                const QImage terminated = drawn(name.arg(QChar(0x9C)), asksForItsRoom, alignment, width);
                const QImage standIn = drawn(name.arg(QChar(0x80)), asksForItsRoom, alignment, width);
                EXPECT_TRUE(terminated == standIn);
            }
}
