/*
 * Compares one census of the evaluator with fixed figures: the sets in each of nine categories,
 * from high card up to straight flush, the sets in all and the distinct values.
 */
#include <gtest/gtest.h>

#include "core/census.hpp"

using namespace brindmoor;

// All 133,784,560 seven-card sets against the known category counts.
TEST(EvaluatorCensus, MatchesTheKnownCounts) {
    const EvaluatorCensus census = takeEvaluatorCensus();
    const std::array<std::uint64_t, 9> expected = {
        23'294'460, 58'627'800, 31'433'400, 6'461'620, 6'180'020,
        4'047'644, 3'473'184, 224'848, 41'584,
    };
    EXPECT_EQ(census.categories, expected);
    EXPECT_EQ(census.sets, 133'784'560u);
    EXPECT_EQ(census.distinctValues, 4'824u);
}
