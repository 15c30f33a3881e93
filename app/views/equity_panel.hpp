#pragma once
// The equity panel: auto-calculate, Calculate and Stop, the progress of a running
// calculation, one bar per player and a footer line on the state of the figures.

#include <optional>
#include <string>

namespace brindmoor {

class EquityPanel {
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
};

}  // namespace brindmoor
