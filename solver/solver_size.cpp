/*
 * Formats a byte count for display, dividing by powers of 1024 although the labels read GB and MB.
 */
#include "solver/solver_size.hpp"

#include <algorithm>

#include "core/fmt.hpp"

namespace brindmoor {

std::string SolverSize::text(double bytes) {
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    constexpr double mib = 1024.0 * 1024.0;
    if (bytes >= gib) return Fmt::fixed(bytes / gib, 1) + " GB";
    return Fmt::fixed(std::max(bytes / mib, 1.0), 0) + " MB";
}

}  // namespace brindmoor
