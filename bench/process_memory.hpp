#pragma once
// The resident memory of this process, for the benchmarks' reports.

#include <charconv>
#include <cstdint>
#include <fstream>
#include <string>

namespace brindmoor::bench {

// A "Vm..." line of /proc/self/status in bytes (VmRSS now, VmHWM at its peak); 0 if unknown.
inline double statusBytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        const auto digits = line.find_first_of("0123456789");
        if (digits == std::string::npos) return 0;
        std::uint64_t kib = 0;
        std::from_chars(line.data() + digits, line.data() + line.size(), kib);
        return static_cast<double>(kib) * 1024.0;
    }
    return 0;
}

inline double residentBytes() { return statusBytes("VmRSS"); }
inline double peakResidentBytes() { return statusBytes("VmHWM"); }

}  // namespace brindmoor::bench
