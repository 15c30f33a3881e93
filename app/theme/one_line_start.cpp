#include "app/theme/one_line_start.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

namespace brindmoor {

namespace {

// The narrowest of the printable ASCII characters in `metrics`' font, a pixel at least.
double narrowestCharacter(const QFontMetricsF& metrics) {
    double out = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = 0x21; c < 0x7F; ++c) out = std::min(out, metrics.horizontalAdvance(QChar(c)));
    return std::max(1.0, out);
}

// Where text[from, to) ends after its first `points` code points (a character outside
// the basic plane being two units); `to` when it has no more.
qsizetype afterCodePoints(const QString& text, qsizetype from, qsizetype to, qsizetype points) {
    qsizetype at = from;
    for (qsizetype k = 0; at < to && k < points; ++k)
        at += text[at].isHighSurrogate() && at + 1 < to && text[at + 1].isLowSurrogate() ? 2 : 1;
    return at;
}

}  // namespace

TextStart oneLineStart(const QString& text, const QFontMetricsF& metrics, double width) {
    const auto clusters = static_cast<qsizetype>(std::ceil(std::max(0.0, width) / narrowestCharacter(metrics))) + 2;
    const qsizetype perCluster = std::max<qsizetype>(1, static_cast<qsizetype>(std::ceil(metrics.height())));
    // The clusters that can show take at most this many units; one more says whether
    // the last of them ends there. A cluster cut off by this end is longer than one
    // that can show, and is cut inside below.
    const qsizetype looked = std::min(text.size(), clusters * perCluster * 2 + 1);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text.constData(), looked);
    qsizetype start = 0;
    qsizetype count = 0;
    for (qsizetype end = boundaries.toNextBoundary(); end > 0; end = boundaries.toNextBoundary()) {
        if (count == clusters) return {start, false};
        const qsizetype kept = afterCodePoints(text, start, end, perCluster);
        if (kept < end) return {kept, false};
        ++count;
        start = end;
    }
    return {start, start == text.size()};
}

}  // namespace brindmoor
