#include "app/theme/as_written.hpp"

#include <QTextBoundaryFinder>

namespace brindmoor::AsWritten {

namespace {

constexpr QChar zeroWidthSpace(0x200B);

}  // namespace

// Between characters is between grapheme clusters: an accent stays on its letter.
QString breakable(const QString& text) {
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (from < text.size()) {
        lines.setPosition(from);
        qsizetype to = lines.toNextBoundary();
        if (to < 0 || to > text.size()) to = text.size();
        if (to - from <= longestUnbrokenRun) {
            out += QStringView(text).sliced(from, to - from);
        } else {
            characters.setPosition(from);
            for (qsizetype at = from; at < to;) {
                qsizetype next = characters.toNextBoundary();
                if (next < 0 || next > to) next = to;
                out += QStringView(text).sliced(at, next - at);
                if (next < to) out += zeroWidthSpace;
                at = next;
            }
        }
        from = to;
    }
    return out;
}

QString toolTip(const QString& text) {
    if (text.isEmpty()) return {};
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
