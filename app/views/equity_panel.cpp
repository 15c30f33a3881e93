#include "app/views/equity_panel.hpp"

#include <cmath>

#include "core/fmt.hpp"

namespace brindmoor {

EquityPanel::Footer EquityPanel::footer(const FooterState& s) {
    if (s.error) return {*s.error, true};
    if (s.stale && s.autoCalculate) return {"Updating the figures\u2026", false};
    if (s.stale) return {"Out of date. Press Calculate (Ctrl+Return).", false};
    if (s.summary) {
        if (!s.finished && !s.running) return {"Stopped \u00B7 " + *s.summary, false};
        return {*s.summary, false};
    }
    if (s.running) return {"Calculating\u2026", false};
    return {"Press Calculate (Ctrl+Return).", false};
}

std::string EquityPanel::progressText(double progress) {
    const double p = std::trunc(progress * 100);
    return Fmt::group(std::isfinite(p) ? static_cast<std::int64_t>(p) : 0) + "%";
}

}  // namespace brindmoor
