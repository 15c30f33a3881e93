#include "app/library/range_row.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include "app/library/range_thumb.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "app/views/range_size_text.hpp"

namespace brindmoor {

namespace {

constexpr int margin = 4;

QFont nameFont() { return Theme::font(12); }
QFont subtitleFont() { return Theme::font(11); }
QFont shareFont() { return Theme::font(11); }

QRectF thumbRect(const QRectF& rect) {
    return {rect.left() + margin, rect.top() + (rect.height() - RangeRow::thumbSize) / 2.0, RangeRow::thumbSize,
            RangeRow::thumbSize};
}

// The length of the text cut to at most `limit` bytes, at the start of a UTF-8 character.
size_t cutAt(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

// The most code points of a letter with its marks that a line of `font` shows: one a
// pixel, as AsWritten::lineStart keeps.
size_t longestCluster(const QFont& font) {
    return static_cast<size_t>(std::ceil(QFontMetricsF(font).lineSpacing()));
}

// What a row keeps of a text: its start, whether the text goes on after it, and
// whether it is the whole text as written.
struct Kept {
    QString text;
    bool goesOn = false;
    bool asWritten = true;
};

// The start of a text that a row can show in `font`: at most `limit` characters (see
// RangeRow::Texts), converted without reading the rest, on one line (a pack's name is
// a file's name, which may hold a tab or a line break).
Kept shown(std::string_view text, size_t limit, const QFont& font) {
    const auto perCluster = static_cast<qsizetype>(longestCluster(font));
    const auto most = static_cast<qsizetype>(limit) * perCluster;
    const AsWritten::Start start = AsWritten::startOf(text, most, static_cast<qsizetype>(limit), perCluster);
    Kept kept{AsWritten::oneLine(start.text), start.cut};
    // Not cut, the text is no longer than what was kept.
    kept.asWritten = !kept.goesOn && kept.text == QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return kept;
}

}  // namespace

std::string RangeRow::subtitle(const SavedRange& saved, bool showPack, size_t limit) {
    std::string out;
    bool full = false;
    const auto add = [&](const std::string& part) {
        if (full) return;
        if (!out.empty()) out += " \u00B7 ";
        // Never more of a part than can be kept: one byte beyond the limit tells that
        // the text goes on.
        if (out.size() <= limit) {
            const size_t room = limit - out.size();
            out.append(part, 0, part.size() <= room ? part.size() : room + 1);
        }
        if (out.size() > limit) {
            out.resize(cutAt(out, limit));
            full = true;
        }
    };
    if (showPack) add(saved.pack());
    for (const auto& tag : saved.tags()) {
        if (full) break;
        add(tag);
    }
    add(saved.origin() == RangeOrigin::mine ? "yours" : "starter");
    return out;
}

std::string RangeRow::shareText(const HandRange& range) {
    const double sum = std::accumulate(range.weights.begin(), range.weights.end(), 0.0);
    return rangeShareText(sum);
}

RangeRow::Texts RangeRow::texts(const SavedRange& saved, bool showPack) {
    const Kept name = shown(saved.name(), longestShown, nameFont());
    // A character beyond the bytes converted tells that the subtitle goes on.
    const size_t subtitleBytes = 4 * longestShown * longestCluster(subtitleFont()) + 4;
    const Kept sub = shown(subtitle(saved, showPack, subtitleBytes), longestShown, subtitleFont());
    Texts out{name.text, sub.text, QString::fromStdString(shareText(saved.range()))};
    out.nameGoesOn = name.goesOn;
    out.subtitleGoesOn = sub.goesOn;
    out.nameAsWritten = name.asWritten;
    out.subtitleAsWritten = sub.asWritten;
    return out;
}

void RangeRow::paint(QPainter& painter, const QRectF& rect, const SavedRange& saved, const Texts& texts,
                     const QColor& color, bool hovering, bool focused) {
    painter.save();
    // Marks stacked on a letter stand above its line, as high as there are marks: the
    // row is drawn inside its own rectangle, as an item view's item is.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering) {
        QPainterPath background;
        background.addRoundedRect(rect, 6, 6);
        painter.fillPath(background, Theme::panelRaised);
    }
    if (focused) {
        painter.setPen(QPen(Theme::white(0.35), 1));
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    const QRectF thumb = thumbRect(rect);
    RangeThumb::paint(painter, thumb, saved.cells(), color, saved.origin() == RangeOrigin::mine);

    const Lines shownLines = lines(rect, texts);
    const double shareWidth = shownLines.shareWidth;
    painter.setFont(shareFont());
    painter.setPen(Theme::textDim);
    painter.drawText(QRectF(rect.right() - margin - shareWidth, rect.top(), shareWidth, rect.height()),
                     Qt::AlignVCenter | Qt::AlignRight, texts.share);

    const QFontMetricsF nameMetrics(nameFont()), subMetrics(subtitleFont());
    const double left = thumb.right() + 8;
    const double block = nameMetrics.height() + 1 + subMetrics.height();
    const double top = rect.top() + (rect.height() - block) / 2;
    const double subtitleTop = top + nameMetrics.height() + 1;
    // Each line inside its own band, as a clamped text draws its lines: the subtitle's
    // reaches into the name's only as deep as the name's letters reach below it.
    const auto drawLine = [&](const QRectF& band, const QFont& font, const QColor& color, double baseline,
                              const QString& text) {
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(left, baseline), text);
        painter.restore();
    };
    drawLine(QRectF(rect.left(), rect.top(), rect.width(), subtitleTop - rect.top()), nameFont(), Theme::text,
             top + nameMetrics.ascent(), shownLines.name);
    const double subtitleBand = subtitleTop - nameMetrics.descent();
    drawLine(QRectF(rect.left(), subtitleBand, rect.width(), rect.bottom() - subtitleBand), subtitleFont(),
             Theme::textDim, subtitleTop + subMetrics.ascent(), shownLines.subtitle);
    painter.restore();
}

RangeRow::Lines RangeRow::lines(const QRectF& rect, const Texts& texts) {
    // The name and the subtitle, each on one line, stop 4 px before the share.
    const double shareWidth = QFontMetricsF(shareFont()).horizontalAdvance(texts.share);
    const double left = thumbRect(rect).right() + 8;
    const double textWidth = std::max(0.0, rect.right() - margin - shareWidth - 4 - left);
    const QString name = AsWritten::elided(texts.name, nameFont(), textWidth, texts.nameGoesOn);
    const QString subtitleLine = AsWritten::elided(texts.subtitle, subtitleFont(), textWidth, texts.subtitleGoesOn);
    return {name, subtitleLine, shareWidth, texts.nameAsWritten && name == texts.name,
            texts.subtitleAsWritten && subtitleLine == texts.subtitle};
}

QString RangeRow::toolTip(const QRectF& rect, const SavedRange& saved, const Texts& texts, bool showPack,
                          const QString& help, const QScreen* screen) {
    const Lines shownLines = lines(rect, texts);
    QStringList whole;
    if (!shownLines.nameAsWritten) whole << QString::fromStdString(saved.name());
    if (!shownLines.subtitleAsWritten) whole << QString::fromStdString(subtitle(saved, showPack));
    if (whole.isEmpty()) return help;
    return AsWritten::cutTextTip(whole.join(QLatin1Char('\n')), true, help, screen);
}

}  // namespace brindmoor
