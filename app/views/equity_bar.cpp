/*
 * Shows one player's equity as a bar with a proportional fill, a name, a win and tie line and a
 * figure. set() stores the values and builds the accessible name, while painting and the tooltip
 * derive their texts from the stored values when needed. shownWinTie() serves both paintEvent()
 * and event(), so the tooltip judges the same cut that is drawn. It repeats the name and figure
 * measurements of paintEvent(), and the two must stay equal or the texts may overlap.
 */
#include "app/views/equity_bar.hpp"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

// Keeps the fill within the bar: a missing or negative equity gives 0, and 1.2 gives 1.
double EquityBar::fraction(std::optional<double> equity) {
    const double e = equity.value_or(0);
    if (!(e > 0)) return 0;  // also a value that is not a number
    return std::min(e, 1.0);
}

std::string EquityBar::figureText(std::optional<double> equity) {
    // A missing equity reads as a dash, which keeps it apart from a real zero, shown as a
    // percentage.
    if (!equity) return "\u2014";
    return Fmt::pct(fraction(equity), 2);
}

std::optional<std::string> EquityBar::winTieText(double win, double tie, double total) {
    // Written as a negation so that a NaN total is refused along with zero and negative ones. With
    // win 30, tie 5 and total 40 the shares are 0.75 and 0.125.
    if (!(total > 0)) return std::nullopt;
    return "Win " + Fmt::pct(win / total, 1) + " \u00B7 Tie " + Fmt::pct(tie / total, 1);
}

EquityBar::EquityBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EquityBar::set(const QString& name, const QColor& color, std::optional<Figures> figures, double total,
                    bool dim) {
    name_ = name;
    color_ = color;
    figures_ = figures;
    total_ = total;
    dim_ = dim;
    QString description = name_ + ", " + figure();
    if (auto line = winTie()) description += ", " + *line;
    setAccessibleName(description);
    update();
}

QString EquityBar::figure() const {
    return QString::fromStdString(figureText(figures_ ? std::optional(figures_->equity) : std::nullopt));
}

std::optional<QString> EquityBar::winTie() const {
    if (!figures_) return std::nullopt;
    if (auto text = winTieText(figures_->win, figures_->tie, total_)) return QString::fromStdString(*text);
    return std::nullopt;
}

namespace {

// Dot, name, flexible space, win and tie, figure: 8 px apart, 8 px in from the sides.
constexpr double pad = 8, gap = 8;

QFont nameFont() { return Theme::font(13); }
QFont figureFont() { return Theme::font(16, QFont::Bold); }

}  // namespace

std::optional<EquityBar::ShownLine> EquityBar::shownWinTie() const {
    const auto line = winTie();
    if (!line) return std::nullopt;
    // Between the name (plus the flexible space of at least 4 px) and the figure:
    // shrunk down to 80 % before it is cut.
    const double nameX = pad + 8 + gap;
    const double left = nameX + QFontMetricsF(nameFont()).horizontalAdvance(name_) + gap + 4;
    const double figureWidth = std::max(64.0, QFontMetricsF(figureFont()).horizontalAdvance(figure()));
    // A long name or a narrow bar can bring this to zero or below; the line is then left out
    // altogether.
    const double available = width() - pad - figureWidth - gap - left;
    if (available <= 0) return std::nullopt;
    QFont small = Theme::font(11);
    const double full = QFontMetricsF(small).horizontalAdvance(*line);
    // Pixel sizes are whole numbers, so the result is rounded down. For a 100 px line, 95 px of
    // room gives 10.45, so 10; 70 px is held at 0.8, giving 8.8, so 8, which is raised to 9. Text
    // still too wide at that size is elided below.
    if (full > available) small.setPixelSize(std::max(9, static_cast<int>(std::floor(11 * std::max(0.8, available / full)))));
    return ShownLine{QFontMetricsF(small).elidedText(*line, Qt::ElideRight, available), small,
                     QRectF(left, 0, available, height())};
}

bool EquityBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        AsWritten::showTip(this, event, [this](const QScreen* screen) {
            const auto line = winTie();
            const auto shown = shownWinTie();
            // A line left out for lack of room counts as cut, so hovering still gives its text.
            // Without any line the tip is empty.
            return line ? AsWritten::cutTextTip(*line, !shown || shown->text != *line, {}, screen) : QString();
        });
        return true;
    }
    return QWidget::event(event);
}

void EquityBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(dim_ ? 0.45 : 1.0);

    const QRectF r = rect();
    const double f = shownFraction();
    QPainterPath clip;
    clip.addRoundedRect(r, 6, 6);
    // The clip rounds the corners of the fill and of the 3 px strip at the bottom. Restoring drops
    // it before the texts are drawn, while the opacity, set before the save, stays in force.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(r, Theme::panelRaised);
    painter.fillRect(QRectF(0, 0, r.width() * f, r.height()), Theme::faded(color_, 0.16));
    painter.fillRect(QRectF(0, r.height() - 3, r.width() * f, 3), color_);
    painter.restore();

    const double mid = r.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(pad, mid - 4, 8, 8));

    const double nameX = pad + 8 + gap;
    const double nameWidth = QFontMetricsF(nameFont()).horizontalAdvance(name_);
    painter.setFont(nameFont());
    painter.setPen(Theme::text);
    // The extra pixel leaves slack for fractional text widths.
    painter.drawText(QRectF(nameX, 0, nameWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name_);

    const QString fig = figure();
    // The 64 px minimum keeps the space for shorter figures constant, so the win and tie line does
    // not shift as digits change.
    const double figureWidth = std::max(64.0, QFontMetricsF(figureFont()).horizontalAdvance(fig));
    const double figureX = r.width() - pad - figureWidth;
    painter.setFont(figureFont());
    painter.setPen(color_);
    painter.drawText(QRectF(figureX, 0, figureWidth, r.height()), Qt::AlignRight | Qt::AlignVCenter, fig);

    if (const auto line = shownWinTie()) {
        painter.setFont(line->font);
        painter.setPen(Theme::textDim);
        painter.drawText(line->place, Qt::AlignRight | Qt::AlignVCenter, line->text);
    }
}

}  // namespace brindmoor
