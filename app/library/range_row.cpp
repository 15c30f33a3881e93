#include "app/library/range_row.hpp"

#include <algorithm>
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

// At most `limit` characters of a text, converted without reading the rest, on one
// line (a pack's name is a file's name, which may hold a tab or a line break).
QString shown(std::string_view text, size_t limit) {
    const size_t bytes = cutAt(text, 4 * limit);  // a character is at most four bytes
    return AsWritten::oneLine(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).left(static_cast<qsizetype>(limit)));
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
    return {shown(saved.name(), longestShown),
            shown(subtitle(saved, showPack, 4 * longestShown), longestShown),
            QString::fromStdString(shareText(saved.range()))};
}

void RangeRow::paint(QPainter& painter, const QRectF& rect, const SavedRange& saved, const Texts& texts,
                     const QColor& color, bool hovering, bool focused) {
    painter.save();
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
    painter.setFont(nameFont());
    painter.setPen(Theme::text);
    painter.drawText(QPointF(left, top + nameMetrics.ascent()), shownLines.name);
    painter.setFont(subtitleFont());
    painter.setPen(Theme::textDim);
    painter.drawText(QPointF(left, top + nameMetrics.height() + 1 + subMetrics.ascent()), shownLines.subtitle);
    painter.restore();
}

RangeRow::Lines RangeRow::lines(const QRectF& rect, const Texts& texts) {
    // The name and the subtitle, each on one line, stop 4 px before the share.
    const double shareWidth = QFontMetricsF(shareFont()).horizontalAdvance(texts.share);
    const double left = thumbRect(rect).right() + 8;
    const double textWidth = std::max(0.0, rect.right() - margin - shareWidth - 4 - left);
    return {QFontMetricsF(nameFont()).elidedText(texts.name, Qt::ElideRight, textWidth),
            QFontMetricsF(subtitleFont()).elidedText(texts.subtitle, Qt::ElideRight, textWidth), shareWidth};
}

QString RangeRow::toolTip(const QRectF& rect, const SavedRange& saved, const Texts& texts, bool showPack,
                          const QString& help, const QScreen* screen) {
    const Lines shownLines = lines(rect, texts);
    // The texts kept for drawing stop at longestShown characters: a longer one is cut.
    const QString name = QString::fromStdString(saved.name());
    const QString subtitleText = QString::fromStdString(subtitle(saved, showPack));
    QStringList whole;
    if (shownLines.name != name) whole << name;
    if (shownLines.subtitle != subtitleText) whole << subtitleText;
    if (whole.isEmpty()) return help;
    return AsWritten::cutTextTip(whole.join(QLatin1Char('\n')), true, help, screen);
}

}  // namespace brindmoor
