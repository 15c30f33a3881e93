// A text drawn on a few lines: a range text wraps only between its parts, on its lines
// and in its tooltip, and what is drawn is the text itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include "app/shown_text.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Range texts whose parts hold a "-", which the text itself would break after.
const QString rangeTexts[] = {
    "AdAc,AsAc,AsAd,AcKc,AdKd,22,KK-QQ,Ac5c,Ad5d,As5s",
    "AKs-AQs,K8s-K7s,Q9s-Q6s,J9s-J7s,T8s-T6s,98s-96s,87s-85s,76s-75s",
    "QQ-TT, AKs-ATs, KQo-KJo, A5s-A2s@50",
    "22-55,A2s-A5s@50,KK-QQ@25.5,AKo-AJo@12.5,JJ-88",
};

QFont rangeFont() { return Theme::font(11, QFont::Normal, Theme::Design::monospaced); }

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

// The lines of a tooltip's text laid out at a width, as they read.
QStringList tipLines(const QString& tip, double width) {
    QTextDocument document;
    document.setDefaultFont(QToolTip::font());
    document.setDocumentMargin(0);
    document.setHtml(tip);
    document.setTextWidth(width);
    document.size();  // lays it out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << withoutBreakChances(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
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
// tooltip wraps only between its parts, at whatever width it is shown.
TEST(ClampedText, ACutRangeTextsTooltipWrapsOnlyBetweenItsParts) {
    for (const QString& part : rangeTexts) {
        const QString text = QStringList(8, part).join(QLatin1Char(','));
        SCOPED_TRACE(text.toStdString());
        const auto view = shownRangeText(text, 2);
        view->resize(240, view->height());
        ASSERT_TRUE(view->isCut());
        const QString tip = view->toolTip();
        EXPECT_EQ(shownTip(tip).toStdString(), text.toStdString());
        for (int width = static_cast<int>(std::ceil(widestPart(text, QToolTip::font()))); width <= 800; width += 7) {
            const QStringList lines = tipLines(tip, width);
            ASSERT_GT(lines.size(), 1) << "at " << width << " px";
            ASSERT_EQ(lines.join(QString()).toStdString(), text.toStdString()) << "at " << width << " px";
            ASSERT_EQ(brokenInsideAPart(lines), "") << "at " << width << " px";
        }
    }
}
