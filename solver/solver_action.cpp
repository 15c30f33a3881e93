/*
 * Builds an action's button text from its kind; bets and raises add the street total, and all-in
 * changes only their wording, never that of a call.
 */
#include "solver/solver_action.hpp"

#include "solver/bet_size.hpp"

namespace brindmoor {

std::string SolverAction::label() const {
    switch (kind) {
    case SolverActionKind::check: return "Check";
    case SolverActionKind::fold: return "Fold";
    case SolverActionKind::call: return "Call";
    case SolverActionKind::bet: return (allIn ? "All-in " : "Bet ") + BetSize::trim(to);
    case SolverActionKind::raise: return (allIn ? "All-in " : "Raise to ") + BetSize::trim(to);
    }
    return {};
}

}  // namespace brindmoor
