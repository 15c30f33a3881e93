#pragma once
// One equity job: the players' ranges, the cards out of play and how to compute.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/cards.hpp"
#include "core/equity_mode.hpp"
#include "core/hand_range.hpp"

namespace brindmoor {

struct EquityRequest {
    std::vector<HandRange> ranges;  // one per player, in player order; 2 to 6
    std::vector<CardId> board;      // 0 to 5 cards
    std::vector<CardId> dead;       // further cards known to be out of play
    EquityMode mode = EquityMode::auto_;
    // Monte Carlo only: none samples until the standard-error target or the time
    // limit stops the run; a count draws exactly that many samples.
    std::optional<std::int64_t> samples;
    std::uint64_t seed = 1;          // Monte Carlo seed
    double targetStdErr = 0.0001;    // Monte Carlo target for the largest standard error
    double timeLimit = 60;           // Monte Carlo time limit, seconds
    double budget = 4.5e9;           // the largest work estimate, in evaluations, for which auto enumerates
};

}  // namespace brindmoor
