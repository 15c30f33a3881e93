#include "app/theme/as_written.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <ranges>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QToolTip>

namespace brindmoor::AsWritten {

namespace {

constexpr QChar zeroWidthSpace(0x200B);
constexpr QChar wordJoiner(0x2060);
constexpr QChar ellipsis(0x2026);

// What a tooltip's frame and margins take of the screen, each way, with room to spare.
constexpr double tipFrame = 24;
// The gap Qt leaves between a tooltip it puts above the pointer and the point below
// the pointer where it would put it otherwise.
constexpr double tipGap = 24;
// The width Qt gives a tooltip that wraps, in average characters of its font.
constexpr int tipWrapCharacters = 80;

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

// Every position inside the text at which it offers a line break by itself, ascending:
// one pass over the text.
std::vector<qsizetype> offeredBreaks(const QString& text) {
    std::vector<qsizetype> out;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    for (qsizetype at = lines.toNextBoundary(); at > 0 && at < text.size(); at = lines.toNextBoundary())
        out.push_back(at);
    return out;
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

// The break points of the long runs of `text` (see breakPoints); between the characters
// of a long piece only when `characters`.
std::vector<qsizetype> runBreaks(const QString& text, qsizetype longest, bool characters) {
    std::vector<qsizetype> points;
    std::optional<QTextBoundaryFinder> graphemes;
    if (characters) graphemes.emplace(QTextBoundaryFinder::Grapheme, text);
    const std::vector<qsizetype> offered = offeredBreaks(text);
    qsizetype from = 0;
    for (size_t k = 0; k <= offered.size(); ++k) {
        const qsizetype to = k < offered.size() ? offered[k] : text.size();
        if (to - from > longest) {
            eachPiece(text, from, to, [&](qsizetype start, qsizetype end, qsizetype next) {
                if (graphemes && end - start > longestUnbrokenRun) betweenCharacters(*graphemes, start, end, points);
                if (next < to) points.push_back(next);
            });
        }
        from = to;
    }
    return points;
}

// A text laid out for a tooltip: breaks after the commas and blanks of its long runs.
Laid tipBreakable(const QString& text) {
    Laid laid;
    laid.inserted = runBreaks(text, longestUnbrokenRun, false);
    laid.text = breakable(text, laid.inserted);
    return laid;
}

// The room a tooltip has inside its frame, on the free area of the smallest screen:
// its width, and half its height. Qt puts a tooltip below the pointer, or above it
// where it does not fit below; one that fits neither covers the pointer, and goes
// as soon as it shows, since the pointer has left the place it was shown for. Half the
// height fits one side or the other wherever the pointer is. Wider and taller than any
// text without a screen.
QSizeF tipRoom() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return {1e6, 1e9};
    QSize least = screens.front()->availableGeometry().size();
    for (const QScreen* screen : screens) least = least.boundedTo(screen->availableGeometry().size());
    return {std::max(1.0, least.width() - tipFrame), std::max(1.0, (least.height() - tipGap) / 2 - tipFrame)};
}

// One line of a tooltip: text[start, end), and whether it ends a line of the text.
struct TipLine {
    qsizetype start = 0;
    qsizetype end = 0;
    bool endsALine = true;
};

// Whether a line of `wrapped` but the last ends inside a word, where the laid text
// may not break: the word was wider than the line.
bool breaksAWord(const Laid& laid, const std::vector<Line>& wrapped) {
    if (wrapped.size() < 2) return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, laid.text);
    for (size_t k = 0; k + 1 < wrapped.size(); ++k) {
        breaks.setPosition(laid.laidAt(wrapped[k].end));
        if (!breaks.isAtBoundary()) return true;
    }
    return false;
}

// The first `most` lines of the text's own lines (split at "\n"), each made breakable
// by `laying` and wrapped at `width`; `wordBroken`, when given, says whether a word
// was broken between its characters.
std::vector<TipLine> tipLines(const QString& text, Laid (*laying)(const QString&), const QFont& font, double width,
                              qsizetype most, bool* wordBroken = nullptr) {
    std::vector<TipLine> out;
    qsizetype from = 0;
    while (static_cast<qsizetype>(out.size()) < most) {
        qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0) to = text.size();
        const Laid laid = laying(text.sliced(from, to - from));
        const std::vector<Line> wrapped = lines(laid, font, width, most - static_cast<qsizetype>(out.size()));
        if (wordBroken && !*wordBroken) *wordBroken = breaksAWord(laid, wrapped);
        for (size_t k = 0; k < wrapped.size(); ++k)
            out.push_back({from + wrapped[k].start, from + wrapped[k].end, k + 1 == wrapped.size()});
        if (wrapped.empty()) out.push_back({from, from, true});
        if (to == text.size()) break;
        from = to + 1;
    }
    return out;
}

// The start of text[start, end) that fits `width` with an ellipsis after it, cut where
// it may break (after a part), or between its characters when no break leaves room.
QString cutToFit(const QString& text, Laid (*laying)(const QString&), const QFont& font, double width) {
    const double room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
    const std::vector<Line> first = lines(laying(text), font, std::max(1.0, room), 1);
    QString kept = text.first(first.empty() ? 0 : first.front().end);
    while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
    return kept + ellipsis;
}

// A tooltip of the text as written: a paragraph that keeps its spaces, holding the
// text's own lines, each broken where `laying` lets it break into lines that fit the
// screen; those that do not fit its height are left out, the last shown cut with "…".
QString tipOf(const QString& text, Laid (*laying)(const QString&)) {
    if (text.isEmpty()) return {};
    const QFont font = QToolTip::font();
    const QFontMetricsF metrics(font);
    const QSizeF room = tipRoom();
    const qsizetype most =
        std::max<qsizetype>(1, static_cast<qsizetype>(room.height() / std::ceil(metrics.lineSpacing())));

    // Lines whole where they fit the screen; one laid out past the height says that
    // more would follow. A text that wraps takes the usual width of a tooltip, unless
    // it would then be taller than the screen or break a word that fits the screen.
    double width = room.width();
    std::vector<TipLine> shown = tipLines(text, laying, font, width, most + 1);
    const bool wraps = std::any_of(shown.begin(), shown.end(), [](const TipLine& l) { return !l.endsALine; });
    const double usual = tipWrapCharacters * QFontMetrics(font).averageCharWidth();
    if (wraps && usual < width) {
        bool wordBroken = false;
        std::vector<TipLine> narrower = tipLines(text, laying, font, usual, most + 1, &wordBroken);
        if (static_cast<qsizetype>(narrower.size()) <= most && !wordBroken) {
            shown = std::move(narrower);
            width = usual;
        }
    }
    const bool cut = static_cast<qsizetype>(shown.size()) > most;
    if (cut) shown.resize(static_cast<size_t>(most));

    QString html = QStringLiteral("<p style='white-space:pre'>");
    for (size_t k = 0; k < shown.size(); ++k) {
        const TipLine& l = shown[k];
        QString line = text.sliced(l.start, l.end - l.start);
        if (cut && k + 1 == shown.size()) {
            line = cutToFit(line, laying, font, width);
        } else if (l.endsALine && metrics.horizontalAdvance(line) > width) {
            // Blanks at the end of a line show nothing, but would widen the tooltip.
            while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        }
        html += line.toHtmlEscaped();
        if (k + 1 < shown.size()) html += l.endsALine ? QStringLiteral("\n") : QStringLiteral("<br>");
    }
    return html + QStringLiteral("</p>");
}

}  // namespace

std::vector<qsizetype> breakPoints(const QString& text, qsizetype longest) { return runBreaks(text, longest, true); }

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

qsizetype Laid::laidAt(qsizetype at) const {
    // Characters put in before `at` stand before the character at `at`.
    return at + (std::upper_bound(inserted.begin(), inserted.end(), at) - inserted.begin());
}

qsizetype Laid::original(qsizetype at) const {
    // inserted[k] + k is where the k-th character put in stands in `text`.
    const auto before = std::ranges::partition_point(std::views::iota(size_t{0}, inserted.size()), [&](size_t k) {
        return inserted[k] + static_cast<qsizetype>(k) < at;
    });
    return at - static_cast<qsizetype>(*before);
}

Laid rangeBreakable(const QString& text) {
    std::vector<qsizetype> breaks, joins;
    // The text's own breaks, found in one pass, are each looked at once: those inside a
    // part are joined.
    const std::vector<qsizetype> offered = offeredBreaks(text);
    auto own = offered.begin();
    eachPiece(text, 0, text.size(), [&](qsizetype start, qsizetype end, qsizetype next) {
        while (own != offered.end() && *own <= start) ++own;
        for (; own != offered.end() && *own < end; ++own) joins.push_back(*own);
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

std::vector<Line> lines(const Laid& laid, const QFont& font, double width, qsizetype most) {
    std::vector<Line> out;
    QTextLayout layout(laid.text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (most < 0 || static_cast<qsizetype>(out.size()) < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        out.push_back({laid.original(line.textStart()), laid.original(line.textStart() + line.textLength())});
    }
    layout.endLayout();
    return out;
}

QString toolTip(const QString& text) { return tipOf(text, tipBreakable); }

QString rangeTextTip(const QString& text, bool cut) {
    if (!cut) return {};
    return tipOf(text, rangeBreakable);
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
