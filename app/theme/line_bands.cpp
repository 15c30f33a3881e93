#include "app/theme/line_bands.hpp"

#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include "app/theme/as_written.hpp"

namespace brindmoor::LineBands {

namespace {

// Answers the paint events of a label with its lines drawn in bands.
class Painter : public QObject {
public:
    explicit Painter(QLabel* label) : QObject(label), label_(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) return false;
        paintLines();
        return true;
    }

private:
    void paintLines() const {
        const QLabel& label = *label_;
        const int margin = label.margin();
        QRectF room = QRectF(label.contentsRect()).adjusted(margin, margin, -margin, -margin);
        if (label.indent() > 0) room.adjust(label.indent(), 0, 0, 0);
        const Qt::Alignment align = label.alignment();
        const bool wraps = label.wordWrap();
        const QFont font = label.font();
        const QFontMetricsF metrics(font);

        // Broken as Qt breaks a label's plain text, so that the lines are those the
        // label made room for: its line breaks kept; wrapped at words only, a word wider
        // than the label running past its edge on one line; tabs at every eight x's;
        // lines put on whole pixels, the font's leading between them, and the text as
        // tall as its lines before they are rounded.
        QString text = AsWritten::drawable(label.text());
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
        option.setTabStopDistance(std::round(metrics.horizontalAdvance(QLatin1Char('x')) * 8));
        layout.setTextOption(option);
        const double width = wraps ? std::max(0.0, room.width()) : 1e7;
        double height = -metrics.leading();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height = std::ceil(height + metrics.leading());
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
        }
        layout.endLayout();

        double top = room.top();
        if (align & Qt::AlignVCenter) top += (room.height() - height) / 2;
        else if (align & Qt::AlignBottom) top += room.height() - height;

        QPainter painter(label_);
        painter.setFont(font);
        const QPalette::ColorGroup group = label.isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(label.palette().color(group, label.foregroundRole()));
        for (int k = 0; k < layout.lineCount(); ++k) {
            const QTextLine line = layout.lineAt(k);
            double left = room.left();
            if (align & Qt::AlignRight) left = room.right() - line.naturalTextWidth();
            else if (align & Qt::AlignHCenter) left = room.left() + (room.width() - line.naturalTextWidth()) / 2;
            const double y = top + line.y();
            painter.setClipRect(QRectF(0, y - metrics.descent(), label.width(), line.height() + metrics.descent()));
            line.draw(&painter, QPointF(left, top));
        }
    }

    QLabel* label_;
};

}  // namespace

void paint(QLabel* label) { new Painter(label); }

}  // namespace brindmoor::LineBands
