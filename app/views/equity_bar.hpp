#pragma once
// One player's equity in the equity panel: a dot and the name, the win and tie shares,
// and the equity in the player's colour, over a background tinted from the left as far
// as the equity reaches.

#include <optional>
#include <string>

namespace brindmoor {

class EquityBar {
public:
    // The tinted share of the bar: the equity clamped to 0..1, 0 without figures.
    static double fraction(std::optional<double> equity);
    // "45.23%" of the clamped equity, or "—" without figures.
    static std::string figureText(std::optional<double> equity);
    // "Win 41.3% · Tie 2.1%", shown only when there are figures and a total above 0.
    static std::optional<std::string> winTieText(double win, double tie, double total);
};

}  // namespace brindmoor
