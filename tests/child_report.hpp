#pragma once
// Runs a piece of a test in a child process of its own (a process limit, a mount
// namespace, a program started as main() starts it) and brings back what it found, by
// name. The child never returns into the test: it ends with _Exit.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace brindmoor::testing {

using Report = std::map<std::string, std::string>;

struct ChildOutcome {
    Report report;
    int status = 0;  // as waitpid() gives it

    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    // What the child reported under that name; a child that ended early reported nothing.
    std::string told(const std::string& name) const {
        const auto found = report.find(name);
        return found == report.end() ? "(nothing reported)" : found->second;
    }
};

// Forks; the child runs `body`, sends its report and ends with status 0 (or with the
// status it gives std::_Exit itself).
inline ChildOutcome inChild(const std::function<void(Report&)>& body) {
    ChildOutcome outcome;
    int channel[2];
    if (::pipe(channel) != 0) {
        outcome.status = -1;
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        Report report;
        body(report);
        std::string bytes;
        for (const auto& [key, value] : report) bytes += key + '\x1f' + value + '\x1e';
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(channel[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) std::_Exit(126);
            done += static_cast<size_t>(n);
        }
        std::_Exit(0);
    }
    ::close(channel[1]);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    ::waitpid(pid, &outcome.status, 0);
    for (size_t at = 0; at < bytes.size();) {
        const size_t unit = bytes.find('\x1f', at), end = bytes.find('\x1e', unit);
        if (unit == std::string::npos || end == std::string::npos) break;
        outcome.report[bytes.substr(at, unit - at)] = bytes.substr(unit + 1, end - unit - 1);
        at = end + 1;
    }
    return outcome;
}

}  // namespace brindmoor::testing
