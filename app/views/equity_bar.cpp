#include "app/views/equity_bar.hpp"

#include <algorithm>

#include "core/fmt.hpp"

namespace brindmoor {

double EquityBar::fraction(std::optional<double> equity) {
    const double e = equity.value_or(0);
    if (!(e > 0)) return 0;  // also a value that is not a number
    return std::min(e, 1.0);
}

std::string EquityBar::figureText(std::optional<double> equity) {
    if (!equity) return "\u2014";
    return Fmt::pct(fraction(equity), 2);
}

std::optional<std::string> EquityBar::winTieText(double win, double tie, double total) {
    if (!(total > 0)) return std::nullopt;
    return "Win " + Fmt::pct(win / total, 1) + " \u00B7 Tie " + Fmt::pct(tie / total, 1);
}

}  // namespace brindmoor
