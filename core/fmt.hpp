#pragma once
// Number and time texts. A comma groups thousands and a point marks decimals,
// whatever the user's locale.

#include <cstdint>
#include <string>

namespace brindmoor::Fmt {

// "1,234,567"
std::string group(std::int64_t n);
// A whole number grouped, otherwise one decimal: "3", "2.5", "12345.5". A value
// within 1e-9 of a whole number, relative to its magnitude (at least 1), is whole.
std::string count(double x);
// "2.5B", "1.5M", "12K", "9,999". (The trailing underscore: "short" is a C++ keyword.)
std::string short_(double x);
// x * 100 with the given decimals and a percent sign: "12.35%".
std::string pct(double x, int decimals);
// "about 3 minutes".
std::string duration(double seconds);

// x with a fixed number of decimals, like "%.*f" in the C locale.
std::string fixed(double x, int decimals);
// x rounded to an integer, halves away from zero.
double roundHalfAway(double x);

}  // namespace brindmoor::Fmt
