#include "app/solverwindow/solver_colors.hpp"

namespace brindmoor::SolverColors {

std::vector<SolverColor> colors(const std::vector<SolverAction>& actions) {
    const auto aggressive = [](const SolverAction& a) {
        return a.kind == SolverActionKind::bet || a.kind == SolverActionKind::raise;
    };
    int n = 0;
    for (const auto& a : actions) n += aggressive(a) ? 1 : 0;

    std::vector<SolverColor> out;
    out.reserve(actions.size());
    int c = 0;
    for (const auto& a : actions) {
        if (aggressive(a)) {
            const double e = n == 1 ? 0.5 : static_cast<double>(c) / (n - 1);
            const auto mix = [e](double from, double to) { return from + (to - from) * e; };
            out.push_back({mix(firstAggressive.red, lastAggressive.red), mix(firstAggressive.green, lastAggressive.green),
                           mix(firstAggressive.blue, lastAggressive.blue)});
            ++c;
        } else if (a.kind == SolverActionKind::fold) {
            out.push_back(fold);
        } else {
            out.push_back(passive);
        }
    }
    return out;
}

}  // namespace brindmoor::SolverColors
