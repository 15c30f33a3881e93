#include "app/solverwindow/solver_hand_row.hpp"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/theme/theme.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// "Bet 2.5 60%": the label (when there is one for the action) and the share.
std::string share(const std::vector<std::string>& labels, size_t i, double part) {
    std::string s = i < labels.size() ? labels[i] + " " : std::string();
    return s + Fmt::pct(part, 0);
}

}  // namespace

std::string SolverHandRow::evText(std::optional<double> value) {
    if (!value) return "\u2013";
    std::string s = Fmt::fixed(*value, 2);
    return s == "-0.00" ? "0.00" : s;
}

std::string SolverHandRow::barHelp(const std::vector<std::string>& labels, const std::vector<double>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? " \u00b7 " : "") + share(labels, i, parts[i]);
    return out;
}

std::string SolverHandRow::actionLine(const std::vector<std::string>& labels, const std::vector<double>& parts,
                                      const std::vector<std::optional<double>>& actionValues) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i > 0 ? " \u00b7 " : "") + share(labels, i, parts[i]);
        if (i < actionValues.size() && actionValues[i]) out += " (EV " + evText(actionValues[i]) + ")";
    }
    return out;
}

QRectF SolverHandRow::barRect(const QRectF& row) {
    const double left = row.left() + nameWidth + gap + combosWidth + gap;
    const double right = row.right() - evWidth - gap;
    return {left, row.center().y() - barHeight / 2.0, std::max(0.0, right - left), double(barHeight)};
}

void SolverHandRow::paint(QPainter& painter, const QRectF& row, const Data& d) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Theme::font(12, d.strong ? QFont::Bold : QFont::Medium, Theme::Design::rounded));
    painter.setPen(Theme::text);
    painter.drawText(QRectF(row.left(), row.top(), nameWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     q(d.name));
    painter.setFont(Theme::font(11));
    painter.setPen(Theme::textDim);
    painter.drawText(QRectF(row.left() + nameWidth + gap, row.top(), combosWidth, row.height()),
                     Qt::AlignRight | Qt::AlignVCenter, q(Fmt::fixed(d.weight, 2)));

    const QRectF bar = barRect(row);
    QPainterPath shape;
    shape.addRoundedRect(bar, 3, 3);
    painter.fillPath(shape, Theme::panelRaised);
    if (!d.parts.empty() && d.parts.size() == d.colors.size()) {
        painter.setClipPath(shape);
        double x = bar.left();
        for (size_t i = 0; i < d.parts.size(); ++i) {
            const double w = std::max(0.0, std::isnan(d.parts[i]) ? 0.0 : d.parts[i] * bar.width());
            painter.fillRect(QRectF(x, bar.top(), w, bar.height()), d.colors[i]);
            x += w;
        }
        painter.setClipping(false);
    }
    painter.setPen(Theme::text);
    painter.drawText(QRectF(row.right() - evWidth, row.top(), evWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                     q(evText(d.value)));
    painter.restore();
}

SolverHandRow::SolverHandRow(Data data, QWidget* parent) : QWidget(parent), data_(std::move(data)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
}

bool SolverHandRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string text = barHelp(data_.labels, data_.parts);
        if (barRect(QRectF(rect())).contains(help->pos()) && !text.empty()) {
            QToolTip::showText(help->globalPos(), q(text), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void SolverHandRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), data_);
}

}  // namespace brindmoor
