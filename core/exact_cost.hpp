#pragma once
// The cost model by which an exact run chooses its method: rough single-core
// nanoseconds per step of each method, measured on the development machine. Only
// their ratios matter; a wrong figure costs speed, never a figure of the result.

#include <algorithm>

namespace brindmoor::ExactCost {

inline constexpr double evaluation = 6;   // one seven-card evaluation inside a loop
inline constexpr double scanStep = 5;     // stepping to the next runout and checking its suits
inline constexpr double scanShare = 0.1;  // the share of all runouts that a walk for canonical ones visits
inline constexpr double oneByOne = 0.8;   // one of the last player's combinations checked at a deal
inline constexpr double dealStep = 2;     // one deal of the players before the last
inline constexpr double bySumsLeaf = 2.5;   // per player before the last, at a deal, by running sums
inline constexpr double sortStep = 1.5;     // per element and halving, ordering by strength
inline constexpr double sumsCell = 0.25;   // one entry of the per-card running sums
inline constexpr double searchStep = 1;   // per halving, finding a value among strength levels
inline constexpr double bitsSetup = 4;    // per combination before the last, placing it among the last player's bits
inline constexpr double bitsLeaf = 3;     // per weight class, at a deal, counting the last player's bits
inline constexpr double sweepStep = 1.5;    // one combination in the two-player merge of ordered lists
inline constexpr double canonicalStep = 4;  // per player and renaming, sorting deals into classes

// The largest estimated work of one piece of a runout's deals: pieces stay well
// below the 50 ms after which a chunk merges and reports.
inline constexpr double pieceWork = 2e6;

// Walking the runouts for the canonical ones: every runout when all are canonical,
// else the canonical ones and a share of the others that are left out early.
inline double scan(double runouts, double scored) {
    return (scored >= runouts ? runouts : scored + runouts * scanShare) * scanStep;
}

// Runouts that are scored when only one of each set of renamed copies is: at least
// one, about the count over the number of renamings.
inline double scored(double runouts, int renamings) { return std::min(runouts, std::max(1.0, runouts / renamings)); }

}  // namespace brindmoor::ExactCost
