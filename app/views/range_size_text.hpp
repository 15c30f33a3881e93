#pragma once
// The size of a range as the players column and the range panel show it:
// "34 combos · 2.6%" (the summed weights, then their share of all 1326 combinations).
// The share alone, "2.6%", is what the library's rows and spot pictures show.

#include <string>

namespace brindmoor {

std::string rangeSizeText(double weightSum);

// The share of all combinations a weight sum holds, one decimal: "2.6%".
std::string rangeShareText(double weightSum);

}  // namespace brindmoor
