/*
 * Gives both players their own copies of the same bet and raise lists on all three streets.
 */
#include "solver/solver_tree_config.hpp"

namespace brindmoor {

SolverTreeConfig::SolverTreeConfig(const std::vector<BetSize>& betSizes, const std::vector<BetSize>& raiseSizes)
    : bets(2, std::vector<std::vector<BetSize>>(3, betSizes)),
      raises(2, std::vector<std::vector<BetSize>>(3, raiseSizes)) {}

}  // namespace brindmoor
