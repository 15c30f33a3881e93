#pragma once
// The monotonic clock of the engines, in nanoseconds.

#include <chrono>
#include <cstdint>

namespace brindmoor {

inline std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds since a reading of steadyNanoseconds().
inline double secondsSince(std::int64_t startNanoseconds) {
    return static_cast<double>(steadyNanoseconds() - startNanoseconds) / 1e9;
}

// Progress reports of one run are more than this far apart.
inline constexpr std::int64_t progressInterval = 100'000'000;

}  // namespace brindmoor
