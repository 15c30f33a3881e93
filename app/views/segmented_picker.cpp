/*
 * Shows a row of buttons as one joined control and reports clicks on them. The picker paints the
 * shared frame and the separators, and the segments on top paint just their highlight and title.
 * current_ decides both the checked states and which separators show, so changes go through
 * setCurrent(). A click updates that state before chosen() is emitted, so a receiver already reads
 * the new index from current().
 */
#include "app/views/segmented_picker.hpp"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"

namespace brindmoor {

namespace {

class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setFont(Theme::font(12));
    }

    QSize sizeHint() const override {
        // The 22 px leave 11 on either side of the title.
        return {QFontMetrics(font()).horizontalAdvance(text()) + 22, 24};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Checked wins over pressed, so holding down the chosen segment does not change its look.
        if (isChecked()) {
            QPainterPath path;
            path.addRoundedRect(r, 5, 5);
            painter.fillPath(path, Theme::rgb(0.27, 0.29, 0.33));
        } else if (isDown()) {
            QPainterPath path;
            path.addRoundedRect(r, 5, 5);
            painter.fillPath(path, Theme::border);
        }
        // Focus comes by Tab and not by clicking, so a mouse click brings up no ring.
        if (hasFocus()) {
            painter.setPen(QPen(Theme::white(0.5), 1));
            painter.drawRoundedRect(r, 5, 5);
        }
        painter.setPen(isChecked() ? Theme::text : Theme::faded(Theme::text, 0.8));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new Segment(titles[i], this);
        segments_.push_back(segment);
        row->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // A checkable button toggles itself when clicked, so a click on the chosen segment
            // unchecks it; this call checks it again.
            setCurrent(i);
            emit chosen(i);
        });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCurrent(0);
}

// An index outside the row leaves no segment checked.
void SegmentedPicker::setCurrent(int index) {
    current_ = index;
    for (size_t i = 0; i < segments_.size(); ++i) segments_[i]->setChecked(static_cast<int>(i) == index);
    update();
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 7, 7);
    painter.fillPath(path, Theme::panelRaised);
    painter.setPen(QPen(Theme::border, 1));
    painter.drawPath(path);
    // Thin separators between segments that are not chosen.
    painter.setPen(QPen(Theme::white(0.1), 1));
    for (size_t i = 1; i < segments_.size(); ++i) {
        // Separator i stands between segments i - 1 and i. With segment 1 of four chosen, 1 and 2
        // are skipped and 3 is drawn.
        if (static_cast<int>(i) == current_ || static_cast<int>(i) - 1 == current_) continue;
        // The half pixel centres the 1 px line on a pixel column, so that antialiasing does not
        // blur it.
        const double x = segments_[i]->geometry().left() + 0.5;
        painter.drawLine(QPointF(x, 7), QPointF(x, height() - 7));
    }
}

}  // namespace brindmoor
