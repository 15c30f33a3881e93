/*
 * Lays out one line of a list and paints its bar. set() stores the figures, brings the tick and
 * both labels into line with them and asks for a repaint; paintEvent then draws the bar from the
 * stored fraction and colour, in the place the layout gave to an empty child widget. A user's
 * click goes the other way, out through the callback given at construction.
 */
#include "app/views/hit_row.hpp"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

HitRow::HitRow(const QString& title, std::function<void(bool)> setChecked, QWidget* parent)
    : QWidget(parent), setChecked_(std::move(setChecked)) {
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    check_ = new QCheckBox(title, this);
    check_->setFont(Theme::font(12));
    check_->setFixedWidth(188);
    // clicked comes from the user alone: the setChecked call in set() does not emit it, so showing
    // the model's state never calls back into the model.
    connect(check_, &QCheckBox::clicked, this, [this](bool on) {
        if (setChecked_) setChecked_(on);
    });
    row->addWidget(check_);

    // The bar is painted by the row into this spacer's place.
    bar_ = new QWidget(this);
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar_->setFixedHeight(6);
    row->addWidget(bar_, 1);

    percent_ = Theme::label({}, Theme::font(11), Theme::text, this);
    percent_->setFixedWidth(44);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(percent_);

    count_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    count_->setFixedWidth(34);
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(count_);
}

void HitRow::set(double weight, double fraction, const QColor& color, bool checked) {
    weight_ = weight;
    fraction_ = fraction;
    color_ = color;
    if (check_->isChecked() != checked) check_->setChecked(checked);
    percent_->setText(percentText());
    count_->setText(countText());
    update();
}

QString HitRow::percentText() const { return QString::fromStdString(Fmt::pct(fraction_, 1)); }
QString HitRow::countText() const { return QString::fromStdString(Fmt::count(weight_)); }

// bar_ is a direct child, so its geometry is already in the coordinates the row paints in.
QRectF HitRow::barRect() const { return QRectF(bar_->geometry()); }

void HitRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = barRect();
    QPainterPath track;
    track.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(track, Theme::panelRaised);
    // A 200 px track with a fraction of 0.25 is filled for 50 px; a fraction above 1 stops at the
    // track's end.
    const double w = std::clamp(r.width() * fraction_, 0.0, r.width());
    if (w > 0) {
        QPainterPath fill;
        // A fill narrower than the bar is high is rounded by half its own width: 2 px wide in a 6
        // px bar gives a radius of 1, not 3.
        const double radius = std::min(r.height(), w) / 2;
        fill.addRoundedRect(QRectF(r.left(), r.top(), w, r.height()), radius, radius);
        painter.fillPath(fill, color_);
    }
}

}  // namespace brindmoor
