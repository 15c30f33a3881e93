#pragma once
// The size of a range as the players column and the range panel show it:
// "34 combos · 2.6%" (the summed weights, then their share of all 1326 combinations).

#include <string>

namespace brindmoor {

std::string rangeSizeText(double weightSum);

}  // namespace brindmoor
