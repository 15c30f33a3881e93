#pragma once
// The arguments and the progress of one solve call, and how a tree walk plays.

#include <optional>
#include <string>

namespace brindmoor {

struct SolveOptions {
    double target = 0.005;     // stop at or below this exploitability, as a fraction of the pot
    int maxIterations = 2000;  // cap on the solver's total iterations, across calls
    double maxSeconds = 0.05;  // time limit of this call
    int threads = 1;           // the walks fan out only from 2 on
    int checkEvery = 10;       // measure when the total iteration count is a multiple (below 1: 1)
    bool finalCheck = false;   // measure once more at a stop other than the target
};

struct SolveStatus {
    int iterations = 0;                    // the solver's total
    std::optional<double> exploitability;  // the last measurement of this call
    double seconds = 0;                    // since the call began
    bool finished = false;                 // false in progress reports
    std::string reason;                    // "target", "iterations", "time", "stopped"; "" in reports
};

enum class WalkMode {
    train,         // update regrets and strategy sums
    bestResponse,  // the traverser plays a best response to the opponent's average strategy
    average,       // both play their average strategies
};

}  // namespace brindmoor
