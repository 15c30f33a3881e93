#include "core/fmt.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brindmoor::Fmt {

std::string fixed(double x, int decimals) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

double roundHalfAway(double x) { return std::round(x); }

std::string group(std::int64_t n) {
    // Work in unsigned so that the most negative value has a magnitude too.
    const std::uint64_t mag = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, mag);
    const std::string_view d(digits, static_cast<size_t>(r.ptr - digits));
    std::string out;
    if (n < 0) out += '-';
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

namespace {

// Clamps to the signed 64-bit range; callers never pass values outside it.
std::int64_t toInt64(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18) return INT64_MAX;
    if (x <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

std::string about(double value, const char* unit) {
    double n = roundHalfAway(value);
    if (n < 1) n = 1;
    std::string s = "about " + group(toInt64(n)) + " " + unit;
    if (n != 1) s += 's';
    return s;
}

}  // namespace

std::string count(double x) {
    // A total summed in floating point lands a little beside the whole number it
    // counts, the further the larger it is; the tolerance grows with the magnitude.
    const double r = roundHalfAway(x);
    if (std::fabs(x - r) < 1e-9 * std::max(1.0, std::fabs(x))) return group(toInt64(r));
    return fixed(x, 1);
}

std::string short_(double x) {
    if (x >= 1e9) return fixed(x / 1e9, 1) + "B";
    if (x >= 1e6) return fixed(x / 1e6, 1) + "M";
    if (x >= 1e4) return fixed(x / 1000, 0) + "K";
    return group(toInt64(std::trunc(x)));
}

std::string pct(double x, int decimals) { return fixed(x * 100, decimals) + "%"; }

std::string duration(double s) {
    constexpr double year = 31557600;
    if (!std::isfinite(s) || s / year >= 1e6) return "more than a million years";
    if (s < 60) return about(s, "second");
    if (s < 3600) return about(s / 60, "minute");
    if (s < 86400) return about(s / 3600, "hour");
    if (s < year) return about(s / 86400, "day");
    return about(s / year, "year");
}

}  // namespace brindmoor::Fmt
