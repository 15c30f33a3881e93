#pragma once
// One action of a decision node and its button label.

#include <string>

#include "core/raw_value.hpp"

namespace brindmoor {

enum class SolverActionKind { check, bet, fold, call, raise };

template <>
struct RawValues<SolverActionKind> {
    static constexpr std::array<std::pair<SolverActionKind, std::string_view>, 5> table{{
        {SolverActionKind::check, "check"}, {SolverActionKind::bet, "bet"}, {SolverActionKind::fold, "fold"},
        {SolverActionKind::call, "call"}, {SolverActionKind::raise, "raise"},
    }};
};

struct SolverAction {
    SolverActionKind kind = SolverActionKind::check;
    double to = 0;            // the actor's street total after the action
    bool allIn = false;       // the actor has nothing left behind afterwards
    double potFraction = 0;   // bets and raises: the size relative to the pot

    // "Check", "Fold", "Call", "Bet 3.3", "Raise to 12", "All-in 97.5".
    std::string label() const;

    bool operator==(const SolverAction&) const = default;
};

}  // namespace brindmoor
