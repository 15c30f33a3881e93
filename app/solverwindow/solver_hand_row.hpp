#pragma once
// One line of the solver window's hands panel, for a grid cell or one combination:
// the name, the reach-weighted number of combinations, the strategy bar split into
// the node's actions in their colours, and the expected value in chips.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QWidget>

class QPainter;

namespace brindmoor {

class SolverHandRow : public QWidget {
public:
    struct Data {
        std::string name;                 // "AKs" or "AsKd"
        double weight = 0;                // combinations reaching the node
        std::vector<double> parts;        // one share per action; empty unless the player acts
        std::optional<double> value;      // chips
        std::vector<QColor> colors;       // one per action
        std::vector<std::string> labels;  // one button text per action
        bool strong = false;              // the name in bold
    };
    // The columns' widths and the gap between them; the bar takes the rest.
    static constexpr int nameWidth = 52, combosWidth = 46, evWidth = 48, gap = 6;
    static constexpr int height = 18, barHeight = 12;

    // "%.2f" with "-0.00" written "0.00"; "–" without a value.
    static std::string evText(std::optional<double> value);
    // "Check 40% · Bet 2.5 60%"; empty without parts.
    static std::string barHelp(const std::vector<std::string>& labels, const std::vector<double>& parts);
    // "Check 40% (EV 1.25) · Bet 2.5 60% (EV 2.10)".
    static std::string actionLine(const std::vector<std::string>& labels, const std::vector<double>& parts,
                                  const std::vector<std::optional<double>>& actionValues);
    // Where the bar goes in a row of the given rectangle.
    static QRectF barRect(const QRectF& row);
    // Paints the row into `row`.
    static void paint(QPainter& painter, const QRectF& row, const Data& data);

    explicit SolverHandRow(Data data, QWidget* parent = nullptr);
    const Data& data() const { return data_; }

    QSize sizeHint() const override { return {300, height}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Data data_;
};

}  // namespace brindmoor
