/*
 * Turns a published view, its optional values and the hands of one grid cell into what the window
 * draws: action shares, averaged values, listed combinations and the status line. A hand is an
 * engine index that serves for reach, strategy and values alike. Nothing is kept between calls, so
 * a result depends on the arguments alone. A player other than 0 or 1 gives an empty cell or list.
 */
#include "app/solverwindow/solver_read_outs.hpp"

#include <algorithm>
#include <cmath>

#include "core/combos.hpp"
#include "core/fmt.hpp"
#include "core/grid.hpp"

namespace brindmoor::SolverReadOuts {

namespace {

// NaN stands for a hand without a value and becomes none.
std::optional<double> number(float x) { return std::isnan(x) ? std::nullopt : std::optional<double>(x); }

}  // namespace

SolverCell cell(const SolverView& view, const std::optional<SolverValues>& values, std::span<const int> hands,
                int g, int c) {
    SolverCell out;
    if (g < 0 || g > 1 || c < 0 || c >= Grid::cellCount || hands.empty()) return out;
    const auto& reach = view.reach[static_cast<size_t>(g)];
    double sum = 0;
    for (int h : hands)
        if (static_cast<size_t>(h) < reach.size()) sum += reach[static_cast<size_t>(h)];
    // The share of the cell's combinations that get here: a summed reach of 3 in a cell of 6 gives
    // 0.5.
    out.weight = std::min(sum / Grid::comboCount(c), 1.0);
    // Stops before the divisions below when practically nothing reaches the node; the weight is
    // already set.
    if (!(sum > 1e-9)) return out;
    if (view.kind != SolverNode::Kind::action || g != view.player) return out;

    for (const auto& strategy : view.strategy) {
        double part = 0;
        for (int h : hands) {
            const auto i = static_cast<size_t>(h);
            if (i < reach.size() && i < strategy.size()) part += static_cast<double>(strategy[i]) * reach[i];
        }
        // An average weighted by reach: hands with reach 1 and 0.5 that take the action with 0.2
        // and 0.8 give (0.2 + 0.4) / 1.5 = 0.4.
        out.parts.push_back(part / sum);
    }
    if (values) {
        double value = 0, weight = 0;
        for (int h : hands) {
            const auto i = static_cast<size_t>(h);
            // A hand without a value is left out of the weight as well, or it would pull the
            // average towards zero.
            if (i >= reach.size() || i >= values->node.size() || std::isnan(values->node[i])) continue;
            value += static_cast<double>(values->node[i]) * reach[i];
            weight += reach[i];
        }
        if (weight > 0) out.value = value / weight;
    }
    return out;
}

std::vector<SolverCombo> combos(const SolverView& view, const std::optional<SolverValues>& values,
                                std::span<const int> hands, std::span<const int> combos, int g) {
    std::vector<SolverCombo> out;
    if (g < 0 || g > 1) return out;
    const bool detail = view.kind == SolverNode::Kind::action && g == view.player;
    const auto& reach = view.reach[static_cast<size_t>(g)];
    for (int h : hands) {
        const auto i = static_cast<size_t>(h);
        if (i >= reach.size() || i >= combos.size()) continue;
        const double r = reach[i];
        if (!(r >= comboReach)) continue;
        SolverCombo combo;
        combo.name = Combos::name(combos[i]);
        combo.weight = r;
        if (detail) {
            // A hand missing from a strategy gets 0 rather than being skipped, so that the parts
            // keep the order of the actions.
            for (const auto& strategy : view.strategy) combo.parts.push_back(i < strategy.size() ? strategy[i] : 0.0);
            if (values) {
                if (i < values->node.size()) combo.value = number(values->node[i]);
                for (const auto& ev : values->ev) combo.actionValues.push_back(i < ev.size() ? number(ev[i]) : std::nullopt);
            }
        }
        out.push_back(std::move(combo));
    }
    return out;
}

HandRange rounded(HandRange range) {
    // For example 0.125 becomes 12.5, then 13, then 0.13.
    for (double& w : range.weights) w = Fmt::roundHalfAway(w * 100) / 100;
    return range;
}

bool isRare(const SolverPath& path, double share0, double share1) {
    const bool acted =
        std::any_of(path.begin(), path.end(), [](const SolverStep& s) { return s.kind == SolverStep::Kind::action; });
    // The smaller share decides, so one player who seldom gets here is enough.
    return acted && std::min(share0, share1) < 0.01;
}

std::optional<std::string> statusText(bool hasSolver, bool running, int iterations,
                                      std::optional<double> exploitability, double seconds) {
    if (!hasSolver && !running) return std::nullopt;
    if (iterations > 0) {
        std::string s = Fmt::group(iterations) + " iterations";
        if (exploitability) s += " \u00b7 exploitable for " + Fmt::pct(*exploitability, 2) + " of the pot";
        s += " \u00b7 " + Fmt::fixed(seconds, seconds >= 10 ? 0 : 1) + " s";
        return s;
    }
    if (running) return std::string("Building the tree\u2026");
    return std::nullopt;
}

}  // namespace brindmoor::SolverReadOuts
