#include "core/equity_result.hpp"

#include "core/fmt.hpp"

namespace brindmoor {

namespace {

// Whole seconds from 10 s on; two decimals below, where a fraction still tells something.
std::string timeText(double seconds) {
    return Fmt::fixed(seconds, seconds >= 10 ? 0 : 2) + " s";
}

}  // namespace

std::string EquityResult::summary() const {
    if (mode == EquityMode::exact) return "Exact · " + Fmt::count(total) + " runouts · " + timeText(seconds);
    return "Monte Carlo · " + Fmt::short_(total) + " samples · ±" + Fmt::pct(stderr_, 2) + " · " + timeText(seconds);
}

}  // namespace brindmoor
