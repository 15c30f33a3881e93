#pragma once
// What the command-line programs of bench/tools share: printing a line, leaving with
// a message on bad arguments, and reading a number argument.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace brindmoor::bench {

inline void say(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// Exits with 2, the exit code of bad arguments.
[[noreturn]] inline void die(const std::string& message) {
    std::fputs((message + "\n").c_str(), stderr);
    std::exit(2);
}

// The whole text as a number, else leaves naming the option.
inline double number(const std::string& text, const char* what) {
    double x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) die(std::string("Not a number for ") + what + ": " + text);
    return x;
}

}  // namespace brindmoor::bench
