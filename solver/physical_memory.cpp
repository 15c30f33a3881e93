/*
 * Finds the memory limit that PostflopSolver::create falls back on when its caller sets none. The
 * system's page count gives the physical size, and the control group files under /proc and /sys
 * may lower it. Each helper reports an unreadable file or an absent limit as 0, which the next one
 * up skips, so a system without these files ends with the physical size.
 */
#include "solver/physical_memory.hpp"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace brindmoor {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A limit file holds a byte count, or "max" (v2) / a huge number (v1) for none.
double limitIn(const std::string& path) {
    const std::string text = readFile(path);
    std::uint64_t v = 0;
    // Parsing stops at the first non-digit, so a trailing newline does no harm. An empty text,
    // "max" and a number beyond 64 bits each set an error and give 0.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || v == 0) return 0;
    return static_cast<double>(v);
}

// The tightest memory limit of this process's control group and its parents, or 0.
double cgroupLimit() {
    double best = 0;
    const auto consider = [&best](double limit) {
        if (limit > 0 && (best == 0 || limit < best)) best = limit;
    };
    std::istringstream lines(readFile("/proc/self/cgroup"));
    std::string line;
    while (std::getline(lines, line)) {
        // "0::/path" for the unified hierarchy, "N:memory:/path" for the memory controller.
        const auto first = line.find(':');
        const auto second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        const bool unified = controllers.empty();
        if (!unified && controllers.find("memory") == std::string::npos) continue;
        const std::string root = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const std::string file = unified ? "/memory.max" : "/memory.limit_in_bytes";
        while (true) {
            std::string at = root;
            if (path != "/") at.append(path);
            at.append(file);
            // A parent's limit binds its children too, so each level is read: "/a/b", then "/a",
            // then the root directory itself.
            consider(limitIn(at));
            if (path.empty() || path == "/") break;
            path = path.substr(0, path.rfind('/'));
            if (path.empty()) path.push_back('/');
        }
    }
    return best;
}

}  // namespace

double physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // 0 stands for unknown; the product is formed in double, so it cannot overflow a long.
    double bytes = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0;
    const double limit = cgroupLimit();
    if (limit > 0 && (bytes == 0 || limit < bytes)) bytes = limit;
    return bytes;
}

}  // namespace brindmoor
