#pragma once
// The betting rules of a solve: pot, stack, the bet and raise sizes per player and
// street, the bet cap, the all-in threshold, the smallest bet and the rake.

#include <vector>

#include "solver/bet_size.hpp"

namespace brindmoor {

struct SolverTreeConfig {
    double pot = 10;    // chips in the pot when the tree's first street begins
    double stack = 95;  // chips each player still has behind at that moment
    // Indexed [player][street], street 0 flop .. 2 river (absolute).
    std::vector<std::vector<std::vector<BetSize>>> bets;
    std::vector<std::vector<std::vector<BetSize>>> raises;
    int maxBets = 4;               // bets plus raises on one street, 1 to 8
    double allInThreshold = 0.67;  // share of the stack after which a bet becomes all-in
    double minBet = 0;             // the smallest bet, also the smallest raise increment
    double rake = 0;               // share of the pot taken at the end of a hand
    double rakeCap = 0;            // the most rake one hand pays; 0 means no cap

    SolverTreeConfig() = default;
    // The given bet and raise lists for both players and all three streets; the other
    // fields at their defaults.
    SolverTreeConfig(const std::vector<BetSize>& betSizes, const std::vector<BetSize>& raiseSizes);

    bool operator==(const SolverTreeConfig&) const = default;
};

}  // namespace brindmoor
