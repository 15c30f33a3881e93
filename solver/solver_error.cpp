/*
 * Turns an error into the sentence the user reads. Board, config and path errors carry theirs
 * ready in text; size, noHands and tooLarge build one around their token, player or byte counts,
 * and cannotDeal has a fixed one.
 */
#include "solver/solver_error.hpp"

#include "solver/solver_size.hpp"

namespace brindmoor {

std::string SolverError::description() const {
    switch (kind) {
    case Kind::size: return "Unknown bet size: " + text + ". Write sizes like 33,75,2.5x,a.";
    case Kind::board:
    case Kind::config:
    case Kind::path: return text;
    case Kind::noHands:
        return std::string(player == 0 ? "OOP" : "IP") + " has no hands that can be dealt with this board.";
    case Kind::tooLarge:
        return "This tree needs " + SolverSize::text(bytes) + " of memory. The limit is " + SolverSize::text(limit) +
               ". Use fewer bet sizes, smaller ranges or a later street.";
    case Kind::cannotDeal: return "These two ranges cannot be dealt together.";
    }
    return {};
}

}  // namespace brindmoor
