#include "app/theme/line_bands.hpp"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include "app/theme/as_written.hpp"

namespace brindmoor::LineBands {

namespace {

// The room a label gives its text, as Qt works it out: its contents less its margin,
// and its indent on the side (or sides) it is aligned to.
QRectF textRoom(const QLabel& label) {
    QRect room = label.contentsRect();
    const int margin = label.margin();
    room.adjust(margin, margin, -margin, -margin);
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        if (align & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight) room.setRight(room.right() - indent);
        if (align & Qt::AlignTop) room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom) room.setBottom(room.bottom() - indent);
    }
    return room;
}

// The colour a label draws its text in.
QColor textColor(const QLabel& label) {
    QStyleOption option;
    option.initFrom(&label);
    return option.palette.color(label.isEnabled() ? label.foregroundRole() : QPalette::Text);
}

// Whether a label shows its text as markup.
bool showsMarkup(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// Paints a label's plain text line by line in bands, broken as Qt breaks a label's
// plain text, so that the lines are those the label made room for: its line breaks
// kept; wrapped at words only, a word wider than the label running past its edge on
// one line; tabs at every eight x's; lines put on whole pixels, the font's leading
// between them, and the text as tall as its lines before they are rounded.
void paintPlain(const QLabel& label, QPainter& painter) {
    const QRectF room = textRoom(label);
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    const bool wraps = label.wordWrap();
    const QFont font = label.font();
    const QFontMetricsF metrics(font);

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

    painter.setFont(font);
    painter.setPen(textColor(label));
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

// A label's markup laid out as Qt lays it out for the label: in the label's font, with
// no margin round it, at the width of the room the label gives its text, wrapped at
// words where the label wraps. It is laid out again only when one of those changes.
class Markup {
public:
    const QTextDocument& laidFor(const QLabel& label, double width) {
        const QFont font = label.font();
        const Qt::Alignment align = label.alignment();
        const bool wraps = label.wordWrap();
        if (laid_ && text_ == label.text() && font_ == font && align_ == align && wraps_ == wraps &&
            width_ == width)
            return document_;
        text_ = label.text();
        font_ = font;
        align_ = align;
        wraps_ = wraps;
        width_ = width;
        laid_ = true;
        document_.setUndoRedoEnabled(false);
        document_.setDefaultFont(font);
        document_.setHtml(text_);
        QTextOption option = document_.defaultTextOption();
        option.setAlignment(align);
        option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::ManualWrap);
        document_.setDefaultTextOption(option);
        QTextFrameFormat frame = document_.rootFrame()->frameFormat();
        frame.setMargin(0);
        document_.rootFrame()->setFrameFormat(frame);
        document_.setTextWidth(width);
        return document_;
    }

private:
    QTextDocument document_;
    QString text_;
    QFont font_;
    Qt::Alignment align_;
    bool wraps_ = false;
    double width_ = 0;
    bool laid_ = false;
};

// Paints a label's markup line by line in bands, each line where Qt would draw it.
// The band of a line reaches into the line above only as deep as that line's letters
// reach below it; the first line's, as deep as the font's letters do. All is clipped
// to the room of the text, as Qt clips it.
void paintMarkup(const QLabel& label, QPainter& painter, Markup& markup) {
    const QRectF room = textRoom(label);
    const QTextDocument& document = markup.laidFor(label, room.width());
    const double height = document.documentLayout()->documentSize().height();
    double top = room.top();
    if (label.alignment() & Qt::AlignVCenter) top += std::max(0.0, (room.height() - height) / 2);
    else if (label.alignment() & Qt::AlignBottom) top += std::max(0.0, room.height() - height);
    const QRectF shown(room.left(), top, room.width(), room.height());

    painter.setPen(textColor(label));
    double above = QFontMetricsF(label.font()).descent();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF at = shown.topLeft() + layout->position();
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            const double y = at.y() + line.y();
            painter.setClipRect(QRectF(shown.left(), y - above, shown.width(), line.height() + above) & shown);
            line.draw(&painter, at);
            above = line.descent();
        }
    }
}

// Answers the paint events of a label with its lines drawn in bands.
class Painter : public QObject {
public:
    explicit Painter(QLabel* label) : QObject(label), label_(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) return false;
        QPainter painter(label_);
        paintPlain(*label_, painter);
        return true;
    }

private:
    QLabel* label_;
};

// The name of the object that paints a tooltip so, and of the one that finds them.
constexpr const char* tipPainterName = "lineBandsTipPainter";
constexpr const char* tipFinderName = "lineBandsTipFinder";

// Answers the paint events of Qt's tooltip label: its panel as the label paints it,
// then its text line by line in bands.
class TipPainter : public QObject {
public:
    explicit TipPainter(QLabel* tip) : QObject(tip), tip_(tip) {
        setObjectName(QLatin1String(tipPainterName));
        tip->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != tip_ || event->type() != QEvent::Paint) return false;
        {
            QStylePainter panel(tip_);
            QStyleOptionFrame option;
            option.initFrom(tip_);
            panel.drawPrimitive(QStyle::PE_PanelTipLabel, option);
        }
        QPainter painter(tip_);
        if (showsMarkup(*tip_)) paintMarkup(*tip_, painter, markup_);
        else paintPlain(*tip_, painter);
        return true;
    }

private:
    QLabel* tip_;
    Markup markup_;
};

// Gives each tooltip label its painter when Qt makes it (and polishes it, at once).
class TipFinder : public QObject {
public:
    explicit TipFinder(QApplication& app) : QObject(&app) {
        setObjectName(QLatin1String(tipFinderName));
        app.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish || !watched->inherits("QTipLabel")) return false;
        auto* tip = qobject_cast<QLabel*>(watched);
        if (tip && !tip->findChild<QObject*>(QLatin1String(tipPainterName), Qt::FindDirectChildrenOnly))
            new TipPainter(tip);
        return false;
    }
};

}  // namespace

void paint(QLabel* label) { new Painter(label); }

void paintTips(QApplication& app) {
    if (!app.findChild<QObject*>(QLatin1String(tipFinderName), Qt::FindDirectChildrenOnly)) new TipFinder(app);
}

}  // namespace brindmoor::LineBands
