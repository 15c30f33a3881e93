/*
 * Checks how the command line of the spot solver turns into options and a spot. Each call passes a
 * fixed board and two ranges, plus the arguments under test, and the result is either a filled
 * structure or one error sentence. Accepted values are read back from that structure; refused ones
 * must give the exact text, with the option, its range and the input as typed.
 */
#include <gtest/gtest.h>

#include "solve_spot_arguments.hpp"

using namespace brindmoor;
using tools::readSolveSpotArguments;

namespace {

// The valid spot comes first and the extra arguments after it, so a failure comes from the extras
// and not from an absent board or range.
std::vector<std::string> withSpot(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--board", "Td9d6h", "--oop", "QQ+", "--ip", "JJ+"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Takes the value without a check, so pass only lists that parse.
std::vector<BetSize> sizes(const std::string& text) { return BetSize::parseList(text).value(); }

}  // namespace

TEST(SolveSpotArguments, DefaultsAndPerStreetLists) {
    // The 8 passed here acts twice: it is the thread count when --threads is absent and the upper
    // limit when it is given, as in "from 1 to 8" below.
    const auto plain = readSolveSpotArguments(withSpot({}), 8);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(plain->options.threads, 8);
    EXPECT_EQ(plain->options.maxIterations, 1000);
    EXPECT_EQ(plain->options.checkEvery, 10);
    EXPECT_DOUBLE_EQ(plain->options.target, 0.005);
    // The tool has its own defaults: the pot is 5.5 here, while a bare tree configuration starts
    // with 10.
    EXPECT_EQ(plain->spot.tree.pot, 5.5);
    EXPECT_EQ(plain->spot.tree.bets[1][2], sizes("66"));
    EXPECT_EQ(plain->spot.tree.raises[0][0], sizes("60"));

    // Three lists joined by / go to flop, turn and river in that order, the same for both players.
    // A single list, as for --bets, fills all three streets.
    const auto streets =
        readSolveSpotArguments(withSpot({"--raises", "60/100/a", "--bets", "33", "--max-iterations", "0"}), 8);
    ASSERT_TRUE(streets.ok()) << streets.error();
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(streets->spot.tree.raises[p][0], sizes("60"));
        EXPECT_EQ(streets->spot.tree.raises[p][1], sizes("100"));
        EXPECT_EQ(streets->spot.tree.raises[p][2], sizes("a"));
        EXPECT_EQ(streets->spot.tree.bets[p][2], sizes("33"));
    }
    // Zero iterations is a real value and must not fall back to the default of 1000.
    EXPECT_EQ(streets->options.maxIterations, 0);
}

TEST(SolveSpotArguments, NumbersReadWholeWithinTheirRange) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The whole text must be a number: " 4" fails on its leading blank and "97.5x" on its ending.
    // 10000000000 does not fit a 32-bit int, so it must be refused before narrowing, or it would
    // wrap to some other count. A bad size inside --bets passes on the size parser's own sentence.
    const Case cases[] = {
        {{"--max-iterations", "1e10"}, "--max-iterations takes a whole number from 0 to 2,147,483,647, not \"1e10\"."},
        {{"--max-iterations", "10000000000"},
         "--max-iterations takes a whole number from 0 to 2,147,483,647, not \"10000000000\"."},
        {{"--max-iterations", "-1"}, "--max-iterations takes a whole number from 0 to 2,147,483,647, not \"-1\"."},
        {{"--threads", "3e9"}, "--threads takes a whole number from 1 to 8, not \"3e9\"."},
        {{"--threads", "9"}, "--threads takes a whole number from 1 to 8, not \"9\"."},
        {{"--threads", "0"}, "--threads takes a whole number from 1 to 8, not \"0\"."},
        {{"--threads", " 4"}, "--threads takes a whole number from 1 to 8, not \" 4\"."},
        {{"--check-every", "0"}, "--check-every takes a whole number from 1 to 2,147,483,647, not \"0\"."},
        {{"--check-every", "2.5"}, "--check-every takes a whole number from 1 to 2,147,483,647, not \"2.5\"."},
        {{"--pot", "0"}, "--pot takes a number above 0 and below 1,000,000,000, not \"0\"."},
        {{"--pot", "inf"}, "--pot takes a number above 0 and below 1,000,000,000, not \"inf\"."},
        {{"--stack", "nan"}, "--stack takes a number from 0 to below 1,000,000,000, not \"nan\"."},
        {{"--stack", "97.5x"}, "--stack takes a number from 0 to below 1,000,000,000, not \"97.5x\"."},
        {{"--target", "-1"}, "--target takes a number from 0 to 100, not \"-1\"."},
        {{"--raises", "60/100"}, "--raises takes one size list or three joined by /."},
        {{"--bets", "33/66/big"}, "Unknown bet size: big. Write sizes like 33,75,2.5x,a."},
        {{"--compress", "yes"}, "--compress takes auto, on or off."},
        {{"--speed", "1"}, "Unknown option: --speed"},
    };
    for (const Case& c : cases) {
        // Reads two entries, so each row needs an option and a value.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto r = readSolveSpotArguments(withSpot(c.args), 8);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
    }
    // The ends of the ranges are accepted: 1 thread, the largest 32-bit int, and a stack and
    // target of 0.
    const auto edge = readSolveSpotArguments(
        withSpot({"--threads", "1", "--max-iterations", "2147483647", "--stack", "0", "--target", "0"}), 8);
    ASSERT_TRUE(edge.ok()) << edge.error();
    EXPECT_EQ(edge->options.threads, 1);
    EXPECT_EQ(edge->options.maxIterations, 2147483647);
    EXPECT_EQ(edge->spot.tree.stack, 0);
}
