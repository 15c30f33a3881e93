#include "app/theme/as_written.hpp"

#include <algorithm>
#include <iterator>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QToolTip>

namespace brindmoor::AsWritten {

namespace {

constexpr QChar zeroWidthSpace(0x200B);
constexpr QChar wordJoiner(0x2060);

// What a tooltip's frame and margins take of the screen's width, with room to spare.
constexpr double tipFrame = 24;

// Whether a run may break after this character: a comma between the parts of a range
// text, or a blank that offers no break of its own (a no-break space). Line breaks are
// blanks too.
bool breaksAfter(QChar c) { return c == QLatin1Char(',') || c.isSpace(); }

// Adds the positions between the characters of text[from, to), grapheme clusters kept
// whole (an accent stays on its letter).
void betweenCharacters(QTextBoundaryFinder& characters, qsizetype from, qsizetype to, std::vector<qsizetype>& out) {
    characters.setPosition(from);
    for (qsizetype at = characters.toNextBoundary(); at > from && at < to; at = characters.toNextBoundary())
        out.push_back(at);
}

// Whether every line of the text fits the narrowest screen in the tooltip's font.
bool fitsTheScreen(const QString& text) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return true;
    int narrowest = screens.front()->availableGeometry().width();
    for (const QScreen* screen : screens) narrowest = std::min(narrowest, screen->availableGeometry().width());
    const QFontMetricsF metrics(QToolTip::font());
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (metrics.horizontalAdvance(line) + tipFrame > narrowest) return false;
    return true;
}

// Calls `each(start, end, next)` for each piece of text[from, to): a piece ends after a
// comma or a blank (after the last of several blanks). [start, end) is the piece without
// the commas, blanks and line breaks that end it, which stay on the line of the
// character before them; `next` is where the next piece starts (`to` after the last).
template <class Each>
void eachPiece(const QString& text, qsizetype from, qsizetype to, Each each) {
    qsizetype piece = from;
    for (qsizetype at = from; at < to; ++at) {
        const bool last = at + 1 == to;
        // Before a blank the break comes after the blank.
        if (!last && (!breaksAfter(text[at]) || text[at + 1].isSpace())) continue;
        qsizetype end = at + 1;
        while (end > piece && breaksAfter(text[end - 1])) --end;
        each(piece, end, at + 1);
        piece = at + 1;
    }
}

// Adds the breaks that the text offers by itself inside text[from, to).
void breaksInside(QTextBoundaryFinder& lines, qsizetype from, qsizetype to, std::vector<qsizetype>& out) {
    lines.setPosition(from);
    for (qsizetype at = lines.toNextBoundary(); at > from && at < to; at = lines.toNextBoundary()) out.push_back(at);
}

// A tooltip of the text as written: a paragraph that keeps its spaces and lines. A text
// too wide for the screen wraps, made breakable by `wrapping`.
QString tipOf(const QString& text, QString (*wrapping)(const QString&)) {
    if (text.isEmpty()) return {};
    if (fitsTheScreen(text))
        return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return QStringLiteral("<p style='white-space:pre-wrap'>") + wrapping(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace

std::vector<qsizetype> breakPoints(const QString& text, qsizetype longest) {
    std::vector<qsizetype> points;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (from < text.size()) {
        lines.setPosition(from);
        qsizetype to = lines.toNextBoundary();
        if (to <= from || to > text.size()) to = text.size();
        if (to - from > longest) {
            eachPiece(text, from, to, [&](qsizetype start, qsizetype end, qsizetype next) {
                if (end - start > longestUnbrokenRun) betweenCharacters(characters, start, end, points);
                if (next < to) points.push_back(next);
            });
        }
        from = to;
    }
    return points;
}

QString breakable(const QString& text, qsizetype longest) { return breakable(text, breakPoints(text, longest)); }

QString breakable(const QString& text, const std::vector<qsizetype>& points) {
    QString out;
    out.reserve(text.size() + static_cast<qsizetype>(points.size()));
    qsizetype from = 0;
    for (const qsizetype at : points) {
        out += QStringView(text).sliced(from, at - from);
        out += zeroWidthSpace;
        from = at;
    }
    out += QStringView(text).sliced(from);
    return out;
}

Laid rangeBreakable(const QString& text, qsizetype longest) {
    std::vector<qsizetype> breaks, joins;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    eachPiece(text, 0, text.size(), [&](qsizetype start, qsizetype end, qsizetype next) {
        if (end - start > longest) betweenCharacters(characters, start, end, breaks);
        else breaksInside(lines, start, end, joins);
        if (next < text.size()) breaks.push_back(next);
    });
    // Both lists ascend, and no position is in both.
    Laid laid;
    laid.inserted.reserve(breaks.size() + joins.size());
    std::merge(breaks.begin(), breaks.end(), joins.begin(), joins.end(), std::back_inserter(laid.inserted));
    laid.text.reserve(text.size() + static_cast<qsizetype>(laid.inserted.size()));
    qsizetype from = 0;
    auto join = joins.begin();
    for (const qsizetype at : laid.inserted) {
        laid.text += QStringView(text).sliced(from, at - from);
        const bool joined = join != joins.end() && *join == at;
        if (joined) ++join;
        laid.text += joined ? wordJoiner : zeroWidthSpace;
        from = at;
    }
    laid.text += QStringView(text).sliced(from);
    return laid;
}

QString toolTip(const QString& text) {
    return tipOf(text, [](const QString& whole) { return breakable(whole); });
}

QString rangeTextTip(const QString& text, bool cut) {
    if (!cut) return {};
    return tipOf(text, [](const QString& whole) { return rangeBreakable(whole).text; });
}

QString cutTextTip(const QString& text, bool cut, const QString& help) {
    if (!cut) return help;
    return toolTip(help.isEmpty() ? text : text + QLatin1Char('\n') + help);
}

QString control(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

}  // namespace brindmoor::AsWritten
