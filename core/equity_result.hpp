#pragma once
// The figures of an equity job, final or partial, and the progress callback that
// receives the partial ones.

#include <functional>
#include <string>
#include <vector>

#include "core/equity_mode.hpp"

namespace brindmoor {

// One player's figures. Exact: weighted runout counts; Monte Carlo: sample counts.
// (`stderr_` carries a trailing underscore because <cstdio> defines `stderr` as a macro.)
struct PlayerEquity {
    double win = 0;     // runouts or samples won alone
    double tie = 0;     // runouts or samples in which the player shares the best hand
    double share = 0;   // pots won, a tied pot split equally among the tied players
    double equity = 0;  // 0..1: share over total (exact) or the mean pot share per sample
    double stderr_ = 0; // 0 for exact; the standard error of equity for Monte Carlo

    bool operator==(const PlayerEquity&) const = default;
};

struct EquityResult {
    EquityMode mode = EquityMode::exact;  // exact or mc, never auto
    std::vector<PlayerEquity> players;    // in request order
    double total = 0;     // exact: summed weight of every deal and runout scored; Monte Carlo: samples
    double seconds = 0;   // since the run began
    double progress = 0;  // 0..1
    bool finished = false;  // false for a partial report and for a stopped run
    double stderr_ = 0;   // 0 for exact; the largest of the players' standard errors for Monte Carlo

    // The one-line status text: "Exact · 1,712,304 runouts · 0.42 s" or
    // "Monte Carlo · 250K samples · ±0.12% · 1.30 s".
    std::string summary() const;

    bool operator==(const EquityResult&) const = default;
};

// Receives partial results while a run works: from the run's worker threads, outside
// its locks, never more often than every 100 ms and never after the run has returned.
using EquityProgress = std::function<void(const EquityResult&)>;

}  // namespace brindmoor
