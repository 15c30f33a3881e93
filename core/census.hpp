#pragma once
// Every seven-card set of the deck, evaluated: how many fall into each category and
// how many distinct strength values occur. The ground truth of the evaluator.

#include <array>
#include <cstdint>

namespace brindmoor {

struct EvaluatorCensus {
    std::array<std::uint64_t, 9> categories{};  // sets per category, 0 high card .. 8 straight flush
    std::uint64_t sets = 0;
    std::uint64_t distinctValues = 0;
};

// Single-threaded walk over all 133,784,560 seven-card sets.
EvaluatorCensus takeEvaluatorCensus();

}  // namespace brindmoor
