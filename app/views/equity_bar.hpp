#pragma once
// One player's equity in the equity panel: a dot and the name, the win and tie shares,
// and the equity in the player's colour, over a background tinted from the left as far
// as the equity reaches. A win and tie line cut for want of room is read whole on
// hover.

#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

namespace brindmoor {

class EquityBar : public QWidget {
public:
    static constexpr int barHeight = 28;

    // A player's figures: pots won alone and shared (in runouts or samples) and the
    // equity share 0..1.
    struct Figures {
        double win = 0;
        double tie = 0;
        double equity = 0;
    };

    explicit EquityBar(QWidget* parent = nullptr);

    // `total` is the result's runouts or samples, 0 without a result; `dim` draws the
    // whole bar at opacity 0.45 (figures out of date).
    void set(const QString& name, const QColor& color, std::optional<Figures> figures, double total, bool dim);

    double shownFraction() const { return fraction(figures_ ? std::optional(figures_->equity) : std::nullopt); }
    QString figure() const;
    std::optional<QString> winTie() const;
    bool dimmed() const { return dim_; }

    // The tinted share of the bar: the equity clamped to 0..1, 0 without figures.
    static double fraction(std::optional<double> equity);
    // "45.23%" of the clamped equity, or "—" without figures.
    static std::string figureText(std::optional<double> equity);
    // "Win 41.3% · Tie 2.1%", shown only when there are figures and a total above 0.
    static std::optional<std::string> winTieText(double win, double tie, double total);

    QSize sizeHint() const override { return {300, barHeight}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The win and tie line as drawn at the current width: shrunk, and cut at the end
    // when still too wide; where it stands. None without the line or room for it.
    struct ShownLine {
        QString text;
        QFont font;
        QRectF place;
    };
    std::optional<ShownLine> shownWinTie() const;

    QString name_;
    QColor color_;
    std::optional<Figures> figures_;
    double total_ = 0;
    bool dim_ = false;
};

}  // namespace brindmoor
