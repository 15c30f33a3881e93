#pragma once
// The equity panel: auto-calculate, Calculate and Stop, the progress of a running
// calculation, one bar per player and a footer line on the state of the figures.

#include <map>
#include <optional>
#include <string>

#include <QUuid>

#include "app/theme/panel_background.hpp"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace brindmoor {

class AppModel;
class EquityBar;
class FittedLabel;

class EquityPanel : public PanelBackground {
public:
    // What the footer line reads from the model.
    struct FooterState {
        std::optional<std::string> error;    // the failed job's sentence
        bool stale = false;                  // the figures are out of date
        bool autoCalculate = true;
        std::optional<std::string> summary;  // the shown result's summary, when there is one
        bool finished = false;               // the shown result is final
        bool running = false;
    };
    struct Footer {
        std::string text;
        bool error = false;  // drawn in the error colour
    };

    // The first matching line: the error, out of date (updating or press Calculate),
    // the result's summary (marked stopped when unfinished and nothing runs),
    // calculating, or a hint to press Calculate.
    static Footer footer(const FooterState& state);
    // "37%": the progress in whole percent, cut toward zero.
    static std::string progressText(double progress);

    // The width of the small indicator of a running calculation.
    static constexpr int busyWidth = 20;

    explicit EquityPanel(AppModel& model, QWidget* parent = nullptr);

    QCheckBox* autoBox() const { return auto_; }
    QPushButton* calculateButton() const { return calculate_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* progressLabel() const { return progress_; }
    QProgressBar* busyIndicator() const { return busy_; }
    FittedLabel* footerLabel() const { return footer_; }
    // The bars in player order.
    std::vector<EquityBar*> bars() const;
    // Where the button that opens the solver window goes, at the end of the button row.
    QHBoxLayout* buttonRow() const { return buttons_; }

private:
    void refresh();

    AppModel& model_;
    QCheckBox* auto_;
    QPushButton* calculate_;
    QPushButton* stop_;
    QLabel* progress_;
    QProgressBar* busy_;
    QHBoxLayout* buttons_;
    QVBoxLayout* barList_;
    FittedLabel* footer_;
    std::map<QUuid, EquityBar*> bars_;
};

}  // namespace brindmoor
