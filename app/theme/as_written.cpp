#include "app/theme/as_written.hpp"

#include <algorithm>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QToolTip>

namespace brindmoor::AsWritten {

namespace {

constexpr QChar zeroWidthSpace(0x200B);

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
            qsizetype piece = from;
            for (qsizetype at = from; at < to; ++at) {
                const bool last = at + 1 == to;
                // Before a blank the break comes after the blank.
                if (!last && (!breaksAfter(text[at]) || text[at + 1].isSpace())) continue;
                // A comma, a blank or a line break ending the piece stays on the line of
                // the character before it.
                qsizetype end = at + 1;
                while (end > piece && breaksAfter(text[end - 1])) --end;
                if (end - piece > longestUnbrokenRun) betweenCharacters(characters, piece, end, points);
                if (!last) points.push_back(at + 1);
                piece = at + 1;
            }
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

QString toolTip(const QString& text) {
    if (text.isEmpty()) return {};
    if (fitsTheScreen(text))
        return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return QStringLiteral("<p style='white-space:pre-wrap'>") + breakable(text).toHtmlEscaped() +
           QStringLiteral("</p>");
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
