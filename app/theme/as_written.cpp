#include "app/theme/as_written.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <ranges>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

#include "core/unicode.hpp"

namespace brindmoor::AsWritten {

namespace {

constexpr QChar zeroWidthSpace(0x200B);
constexpr QChar wordJoiner(0x2060);
constexpr QChar ellipsis(0x2026);
// What Qt takes as the end of a variant of a text, and the character drawn for it.
constexpr QChar stringTerminator(0x009C);
constexpr QChar standIn(0x0080);

// What a tooltip's frame, margins and padding add to its text, each way, with room to
// spare: Qt's label with the application's style sheet adds 16 px across and 12 down.
constexpr double tipFrame = 24;
// The gap Qt leaves between a tooltip it puts above the pointer and the point below
// the pointer where it would put it otherwise.
constexpr double tipGap = 24;
// The width Qt gives a tooltip's text that wraps: 80 times the width of an "x".
constexpr int tipWrapCharacters = 80;

// Whether a run may break after this character: a comma between the parts of a range
// text, or a blank that offers no break of its own (a no-break space). Line breaks are
// blanks too.
bool breaksAfter(QChar c) { return c == QLatin1Char(',') || c.isSpace(); }

bool isLineBreak(QChar c) { return Unicode::isLineBreak(c.unicode()); }
bool isBlank(QChar c) { return Unicode::isBlank(c.unicode()); }

// The length of the line break at text[at]: 2 for CR LF, 1 for any other, 0 for none.
qsizetype lineBreakAt(const QString& text, qsizetype at) {
    if (at >= text.size() || !isLineBreak(text[at])) return 0;
    return text[at] == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n') ? 2 : 1;
}

// Adds the positions between the characters of text[from, to), grapheme clusters kept
// whole (an accent stays on its letter).
void betweenCharacters(QTextBoundaryFinder& characters, qsizetype from, qsizetype to, std::vector<qsizetype>& out) {
    characters.setPosition(from);
    for (qsizetype at = characters.toNextBoundary(); at > from && at < to; at = characters.toNextBoundary())
        out.push_back(at);
}

// Whether a character joins the grapheme cluster before it whatever stands before: a
// mark, a zero-width joiner, an emoji modifier. Marks passed over are only tested so.
bool extendsCluster(char32_t c) {
    // The combining diacritical marks, all non-spacing, without a look-up.
    if (c >= 0x0300 && c <= 0x036F) return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF);
    }
}

// The code point at text[at], and how many code units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype at) {
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[at], text[at + 1]), 2};
    return {text[at].unicode(), 1};
}

// Every position inside the text at which it offers a line break by itself, ascending:
// one pass over the text. A break before a character that joins the one before it (a
// mark, a zero-width joiner, a variation selector after a zero-width space) is no
// break a layout makes: the two are shaped as one.
std::vector<qsizetype> offeredBreaks(const QString& text) {
    std::vector<qsizetype> out;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    for (qsizetype at = lines.toNextBoundary(); at > 0 && at < text.size(); at = lines.toNextBoundary())
        if (!extendsCluster(codePointAt(text, at).first)) out.push_back(at);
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
                // Never between a blank and a mark on it.
                if (next < to && !extendsCluster(codePointAt(text, next).first)) points.push_back(next);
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

// The room a tooltip's text has inside its frame on a screen's free area (on the
// smallest screen's, without a screen): its width, and half its height. Qt puts a
// tooltip below the pointer, or above it where it does not fit below; one that fits
// neither covers the pointer, and goes as soon as it shows, since the pointer has left
// the place it was shown for. Half the height fits one side or the other wherever the
// pointer is. Wider and taller than any text without a screen at all.
QSizeF tipRoom(const QScreen* screen) {
    QSize area;
    if (screen) {
        area = screen->availableGeometry().size();
    } else {
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (screens.isEmpty()) return {1e6, 1e9};
        area = screens.front()->availableGeometry().size();
        for (const QScreen* s : screens) area = area.boundedTo(s->availableGeometry().size());
    }
    return {std::max(1.0, area.width() - tipFrame), std::max(1.0, (area.height() - tipGap) / 2 - tipFrame)};
}

// The narrowest of the printable ASCII characters in `metrics`' font.
double narrowestCharacter(const QFontMetricsF& metrics) {
    double out = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = 0x21; c < 0x7F; ++c) out = std::min(out, metrics.horizontalAdvance(QChar(c)));
    return std::max(1.0, out);
}

// The length of the first `points` code points of text[from, to) (all of them when
// there are fewer), a character outside the basic plane being two units.
qsizetype firstPoints(QStringView text, qsizetype from, qsizetype to, qsizetype points) {
    qsizetype at = from;
    for (qsizetype k = 0; at < to && k < points; ++k) at += codePointAt(text.first(to), at).second;
    return at - from;
}

// One line of a tooltip: text[start, end), and whether it ends a line of the text.
struct TipLine {
    qsizetype start = 0;
    qsizetype end = 0;
    bool endsALine = true;
};

// The first lines of a tooltip's text, and whether more of the text follows them.
struct TipLines {
    std::vector<TipLine> lines;
    bool more = false;
    bool wordBroken = false;  // a word was broken between its characters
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

// The first `most` lines of the text's own lines, each made breakable by `laying` and
// wrapped at `width`. Each line break of the text (CR LF, LF, CR, VT, FF, NEL, U+2028,
// U+2029) ends one line, and is itself left out; a final one starts no line.
TipLines tipLines(const QString& text, Laid (*laying)(const QString&), const QFont& font, double width,
                  qsizetype most) {
    TipLines out;
    qsizetype from = 0;
    while (true) {
        if (static_cast<qsizetype>(out.lines.size()) == most) {
            out.more = true;
            break;
        }
        qsizetype to = from;
        while (to < text.size() && !isLineBreak(text[to])) ++to;
        const Laid laid = laying(text.sliced(from, to - from));
        // One line more than may be shown says whether the line goes on.
        const qsizetype left = most - static_cast<qsizetype>(out.lines.size());
        std::vector<Line> wrapped = lines(laid, font, width, left + 1);
        if (static_cast<qsizetype>(wrapped.size()) > left) {
            wrapped.resize(static_cast<size_t>(left));
            out.more = true;
        }
        if (!out.wordBroken) out.wordBroken = breaksAWord(laid, wrapped);
        for (size_t k = 0; k < wrapped.size(); ++k)
            out.lines.push_back({from + wrapped[k].start, from + wrapped[k].end, k + 1 == wrapped.size()});
        if (wrapped.empty()) out.lines.push_back({from, from, true});
        if (out.more || to == text.size()) break;
        from = to + lineBreakAt(text, to);
        if (from == text.size()) break;
    }
    return out;
}

// The start of `line` that fits `width` with an ellipsis after it, cut where it may
// break (after a part), or between its characters when no break leaves room.
QString cutToFit(const QString& line, Laid (*laying)(const QString&), const QFont& font, double width) {
    const double room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
    const std::vector<Line> first = lines(laying(line), font, std::max(1.0, room), 1);
    QString kept = line.first(first.empty() ? 0 : first.front().end);
    while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
    return kept + ellipsis;
}

// The markup of the first `count` of `shown`: the lines, each without the blanks at
// its end (which show nothing but would widen the tooltip); a new line of the
// paragraph ("\n") where the text breaks a line, a line break of markup where the
// tooltip wraps it. When `cut`, the last line ends with "…".
QString markup(const QString& text, const std::vector<TipLine>& shown, size_t count, bool cut,
               Laid (*laying)(const QString&), const QFont& font, double width) {
    QString html;
    for (size_t k = 0; k < count; ++k) {
        const TipLine& l = shown[k];
        QString line = text.sliced(l.start, l.end - l.start);
        if (cut && k + 1 == count) {
            line = cutToFit(line, laying, font, width);
        } else {
            qsizetype end = line.size();
            while (end > 0 && isBlank(line[end - 1])) --end;
            line.truncate(end);
        }
        html += line.toHtmlEscaped();
        if (k + 1 < count) html += l.endsALine ? QStringLiteral("\n") : QStringLiteral("<br>");
    }
    return html;
}

// A tooltip's lines in the paragraph that holds them, which keeps their spaces.
QString paragraph(const QString& lines) {
    return QStringLiteral("<p style='white-space:pre'>") + lines + QStringLiteral("</p>");
}

// A tooltip's markup laid out as Qt's tooltip label lays it out: in the tooltip font,
// with no margin round it, at the width the label takes (which for lines that keep
// their spaces is the widest line's). Its size is the size of the text shown, in
// whatever fonts the text's characters are drawn in; its lines are the tooltip's.
struct TipDocument {
    QTextDocument document;

    TipDocument(const QString& html, const QFont& font) {
        document.setDefaultFont(font);
        document.setHtml(html);
        QTextFrameFormat frame = document.rootFrame()->frameFormat();
        frame.setMargin(0);
        document.rootFrame()->setFrameFormat(frame);
        document.adjustSize();
    }

    QSizeF size() const { return document.size(); }

    // How many of its first lines fit `height`, with what the document adds below its
    // last line.
    size_t linesWithin(double height) const {
        const double below = document.size().height() - bottomOfLastLine();
        size_t count = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const double top = document.documentLayout()->blockBoundingRect(block).top();
            const QTextLayout* layout = block.layout();
            for (int k = 0; k < layout->lineCount(); ++k) {
                const QTextLine line = layout->lineAt(k);
                if (top + line.y() + line.height() + below > height) return count;
                ++count;
            }
        }
        return count;
    }

private:
    double bottomOfLastLine() const {
        const QTextBlock block = document.lastBlock();
        const QTextLayout* layout = block.layout();
        const double top = document.documentLayout()->blockBoundingRect(block).top();
        if (layout->lineCount() == 0) return top;
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        return top + line.y() + line.height();
    }
};

// Lines of their own that follow a tooltip's text (a help line): their markup, which
// starts with the line break after the text, and the height they take.
struct Tail {
    QString html;
    double height = 0;
};

// The markup of the lines of `shown` that fit the room's height as shown, with the tail
// after them, the last cut with "…" when the text goes on, and how much wider than the
// room it is laid out.
struct Fit {
    QString html;
    double over = 0;
};
Fit fitted(const QString& text, const TipLines& shown, Laid (*laying)(const QString&), const QFont& font,
           double width, const QSizeF& room, const Tail& tail) {
    size_t count = shown.lines.size();
    bool cut = shown.more;
    while (true) {
        Fit fit{markup(text, shown.lines, count, cut, laying, font, width)};
        const TipDocument laid(paragraph(fit.html + tail.html), font);
        fit.over = std::max(0.0, laid.size().width() - room.width());
        if (fit.over > 0 || laid.size().height() <= room.height() || count == 1) return fit;
        // The lines that fit as laid out, above the tail; the ellipsis may make the last
        // one taller, so the document is laid out again.
        count = std::clamp<size_t>(laid.linesWithin(room.height() - tail.height), 1, count - 1);
        cut = true;
    }
}

// The markup of a tooltip's text as written, without the paragraph round it: the
// text's own lines, each broken where `laying` lets it break into lines that fit the
// room; those that do not fit its height, above the tail, are left out, the last shown
// cut with "…". Each bound is checked on the tooltip as Qt lays it out, tail and all.
//
// Qt lays out every character of a text it is given, shown or not, and a character
// that takes no room costs as much as one that does, a mark on a letter more: letters
// under hundreds of combining marks, zero-width and format characters, variation
// selectors would pass every bound measured on the laid-out text, and be laid out
// whole. So only the start of the text that can show is laid out: no more clusters
// than the lines that fit hold of the font's narrowest ASCII character (each line with
// the line break or blank that ends it); of one cluster no more code points than a line
// is high in pixels; and never more than longestTip characters, which keeps a hover on
// a large screen short. The marks a letter keeps take no other letter's place. Each mark that shows stands at least a pixel beyond the one before it: the
// marks left out would lie on the text of the line above or below, or outside the
// tooltip, and the letters after them show. What follows the start is cut with "…"
// like any text that does not fit.
QString tipBody(const QString& whole, Laid (*laying)(const QString&), const QFont& font, const QSizeF& room,
                const Tail& tail) {
    const QFontMetricsF metrics(font);
    const double line = std::ceil(metrics.lineSpacing());
    // No line is lower than the font's own, so no more lines than these can fit above
    // the tail; one always shows.
    const qsizetype most = std::max<qsizetype>(1, static_cast<qsizetype>((room.height() - tail.height) / line));
    const auto perLine = static_cast<qsizetype>(std::ceil(room.width() / narrowestCharacter(metrics))) + 2;
    // Letters (clusters) are what take room: each may keep as many code points as a
    // line is high, so the marks it keeps count against no other letter's room.
    const qsizetype clusters = std::min(most * perLine, longestTip);
    const auto perCluster = static_cast<qsizetype>(line);
    const qsizetype units = std::min(clusters * perCluster, longestTip);
    const Start start = startOf(whole, units, clusters, perCluster);
    const QString& text = start.text;
    // The lines of what is laid out; a text cut to what can show goes on after them.
    const auto linesAt = [&](double width) {
        TipLines shown = tipLines(text, laying, font, width, most);
        if (start.cut) shown.more = true;
        return shown;
    };

    // A text that wraps takes the usual width of a tooltip, unless it would then be
    // taller than the screen or break a word that fits the screen, or is cut.
    double width = room.width();
    const TipLines shown = linesAt(width);
    const bool wraps =
        std::any_of(shown.lines.begin(), shown.lines.end(), [](const TipLine& l) { return !l.endsALine; });
    const double usual = tipWrapCharacters * metrics.horizontalAdvance(QLatin1Char('x'));
    if (wraps && usual < width && !start.cut) {
        const TipLines narrower = linesAt(usual);
        if (!narrower.more && !narrower.wordBroken) {
            const QString html = markup(text, narrower.lines, narrower.lines.size(), false, laying, font, usual);
            const QSizeF size = TipDocument(paragraph(html + tail.html), font).size();
            if (size.height() <= room.height() && size.width() <= room.width()) return html;
        }
    }
    // Lines whole where they fit the screen, as many as fit. Should Qt lay a line out
    // wider than it was broken for, the lines are broken again that much narrower.
    Fit fit = fitted(text, shown, laying, font, width, room, tail);
    for (int round = 0; fit.over > 0 && round < 3 && width > 1; ++round) {
        width = std::max(1.0, width - std::ceil(fit.over));
        fit = fitted(text, linesAt(width), laying, font, width, room, tail);
    }
    return fit.html;
}

// A tooltip of the text as written (see tipBody) in a paragraph that keeps its
// spaces, on the room of `screen`; then the help line, if any, on a line of its own,
// whole as far as it fits the room alone, the text taking the room it leaves.
QString tipOf(const QString& whole, Laid (*laying)(const QString&), const QScreen* screen, const QString& help = {}) {
    if (whole.isEmpty()) return help.isEmpty() ? QString() : tipOf(help, tipBreakable, screen);
    const QFont font = QToolTip::font();
    const QSizeF room = tipRoom(screen);
    Tail tail;
    if (!help.isEmpty()) {
        const QString lines = tipBody(help, tipBreakable, font, room, {});
        tail = {QStringLiteral("\n") + lines, TipDocument(paragraph(lines), font).size().height()};
    }
    return paragraph(tipBody(whole, laying, font, room, tail) + tail.html);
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

Start startOf(QStringView text, qsizetype most, qsizetype clusters, qsizetype perCluster) {
    perCluster = std::max<qsizetype>(1, perCluster);
    Start out;
    out.text.reserve(std::min(text.size(), std::max<qsizetype>(0, most)));
    qsizetype kept = 0;
    bool passedOver = false;
    for (qsizetype from = 0; from < text.size();) {
        // The clusters that can still be kept, and the marks on them, lie within this
        // window; one that reaches its end may go on after it. The window holds a
        // cluster of `perCluster` code points and one unit more. After marks passed
        // over, the next cluster may carry as many: the window then holds just that,
        // so that a text of letters under hundreds of marks is looked at a cluster's
        // worth at a time, not the whole rest of what may be kept each time.
        const qsizetype span = passedOver ? 2 * perCluster : std::max(most - out.text.size(), 2 * perCluster);
        const qsizetype window = std::min(text.size() - from, span + 1);
        passedOver = false;
        const bool last = from + window == text.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, window);
        qsizetype start = 0, next = text.size();
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
            const qsizetype length = firstPoints(text, from + start, from + end, perCluster);
            const bool open = end == window && !last;
            if (open && length == end - start) {
                // It may go on: it is looked at again, whole, in the next window.
                next = from + start;
                break;
            }
            if (kept == clusters || out.text.size() + length > most) {
                out.cut = true;
                return out;
            }
            out.text += text.sliced(from + start, length);
            ++kept;
            if (open) {
                // Longer than the window: the marks after it are passed over.
                qsizetype at = from + window;
                if (text[at].isLowSurrogate() && text[at - 1].isHighSurrogate()) --at;
                while (at < text.size()) {
                    const auto [c, units] = codePointAt(text, at);
                    if (!extendsCluster(c)) break;
                    at += units;
                }
                next = at;
                passedOver = true;
                break;
            }
            start = end;
        }
        from = next;
    }
    return out;
}

Start startOf(std::string_view text, qsizetype most, qsizetype clusters, qsizetype perCluster) {
    // A code point is at most four bytes; the bytes converted end at a character's start.
    size_t bytes = std::min(text.size(), 4 * static_cast<size_t>(std::max<qsizetype>(0, most)));
    while (bytes < text.size() && bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    const QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes));
    Start out = startOf(converted, most, clusters, perCluster);
    // What was not converted follows the last character kept, or goes on with its marks.
    if (bytes < text.size()) out.cut = true;
    return out;
}

namespace {

// What a line `width` pixels wide in `font` can show (see lineStart): how many
// clusters, and how many code points of each.
std::pair<qsizetype, qsizetype> lineBounds(const QFont& font, double width) {
    const QFontMetricsF metrics(font);
    const auto clusters = static_cast<qsizetype>(std::ceil(std::max(0.0, width) / narrowestCharacter(metrics))) + 1;
    const auto perCluster = static_cast<qsizetype>(std::ceil(metrics.lineSpacing()));
    return {clusters, perCluster};
}

}  // namespace

Start lineStart(QStringView text, const QFont& font, double width) {
    const auto [clusters, perCluster] = lineBounds(font, width);
    return startOf(text, clusters * perCluster, clusters, perCluster);
}

Start lineStart(std::string_view text, const QFont& font, double width) {
    const auto [clusters, perCluster] = lineBounds(font, width);
    return startOf(text, clusters * perCluster, clusters, perCluster);
}

QString elided(QStringView text, const QFont& font, double width, bool goesOn) {
    const Start start = lineStart(text, font, width);
    const QFontMetricsF metrics(font);
    // Every character is taken as itself: U+009C too, which Qt would otherwise take as
    // the end of a shorter variant of the text.
    const auto cut = [&](const QString& line) {
        return metrics.elidedText(line, Qt::ElideRight, width, Qt::TextLongestVariant);
    };
    const QString shown = cut(start.text);
    if (shown != start.text || !(start.cut || goesOn)) return shown;
    // All that was measured fits, yet the text goes on: the ellipsis says so.
    return cut(start.text + ellipsis);
}

const QScreen* tipScreen(const QWidget* widget, QPoint pointer) {
    QScreen* near = widget ? widget->screen() : QGuiApplication::primaryScreen();
    if (!near) return nullptr;
    QScreen* at = near->virtualSiblingAt(pointer);
    return at ? at : near;
}

void showTip(QWidget* widget, QEvent* event, const std::function<QString(const QScreen*)>& make) {
    const QPoint pointer = static_cast<QHelpEvent*>(event)->globalPos();
    const QString tip = make(tipScreen(widget, pointer));
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    QToolTip::showText(pointer, tip, widget);
}

namespace {

// Answers the tooltip events of a widget with a tooltip made when it shows.
class TipWhenShown : public QObject {
public:
    TipWhenShown(QWidget* widget, std::function<QString(const QScreen*)> make)
        : QObject(widget), widget_(widget), make_(std::move(make)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_ || event->type() != QEvent::ToolTip) return false;
        showTip(widget_, event, make_);
        return true;
    }

private:
    QWidget* widget_;
    std::function<QString(const QScreen*)> make_;
};

// Answers the tooltip events of a menu with the tooltip of the item under the pointer,
// made when it shows.
class MenuTipsWhenShown : public QObject {
public:
    MenuTipsWhenShown(QMenu* menu, std::function<QString(const QAction*, const QScreen*)> make)
        : QObject(menu), menu_(menu), make_(std::move(make)) {
        menu->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != menu_ || event->type() != QEvent::ToolTip) return false;
        const QAction* item = menu_->actionAt(static_cast<QHelpEvent*>(event)->pos());
        showTip(menu_, event, [&](const QScreen* screen) { return item ? make_(item, screen) : QString(); });
        return true;
    }

private:
    QMenu* menu_;
    std::function<QString(const QAction*, const QScreen*)> make_;
};

}  // namespace

void tipWhenShown(QWidget* widget, std::function<QString(const QScreen*)> make) {
    new TipWhenShown(widget, std::move(make));
}

void menuTipsWhenShown(QMenu* menu, std::function<QString(const QAction*, const QScreen*)> make) {
    new MenuTipsWhenShown(menu, std::move(make));
}

QString toolTip(const QString& text, const QScreen* screen) { return tipOf(text, tipBreakable, screen); }

QString rangeTextTip(const QString& text, bool cut, const QScreen* screen) {
    if (!cut) return {};
    return tipOf(text, rangeBreakable, screen);
}

QString cutTextWhole(const QString& text, bool cut, const QString& help) {
    if (!cut) return help;
    return help.isEmpty() ? text : text + QLatin1Char('\n') + help;
}

QString cutTextTip(const QString& text, bool cut, const QString& help, const QScreen* screen) {
    if (!cut) return help;
    return tipOf(text, tipBreakable, screen, help);
}

QString oneLine(const QString& text) {
    const auto breaksLine = [](QChar c) { return c == QLatin1Char('\t') || isLineBreak(c); };
    if (std::none_of(text.begin(), text.end(), breaksLine)) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text[at] == QLatin1Char('\t') ? 1 : lineBreakAt(text, at);
        out += length > 0 ? QChar(QLatin1Char(' ')) : text[at];
        at += std::max<qsizetype>(length, 1);
    }
    return out;
}

QString drawable(QString text) {
    // A text without it is given back as it is, unshared.
    if (text.contains(stringTerminator)) text.replace(stringTerminator, standIn);
    return text;
}

QString control(const QString& text) {
    QString out = drawable(oneLine(text));
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

}  // namespace brindmoor::AsWritten
