#pragma once
// The size summary of a spot: tree nodes, hands per player and the memory estimate.

#include <array>
#include <string>

namespace brindmoor {

struct SolverSize {
    int nodes = 0;
    int actionNodes = 0;
    std::array<int, 2> hands{};  // OOP, IP
    double bytes = 0;            // estimated memory of a solver for the spot
    bool compressed = false;     // regrets and strategy sums kept in 16 bits

    // "1.5 GB" from 2^30 bytes on, otherwise whole mebibytes and at least "1 MB".
    static std::string text(double bytes);

    bool operator==(const SolverSize&) const = default;
};

}  // namespace brindmoor
