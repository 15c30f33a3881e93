/*
 * Pins the small value types of the solver from the outside: how bet size text becomes sizes, and
 * how sizes, actions, memory amounts and errors become text again. Most tests walk a table of
 * inputs and expected results, so a new rule is usually one more row. The texts are compared
 * letter by letter, which means a reworded message or label has to change here too. The last test
 * checks how a tree configuration spreads one bet list and one raise list over players and
 * streets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver/bet_size.hpp"
#include "solver/solver_action.hpp"
#include "solver/solver_error.hpp"
#include "solver/solver_node.hpp"
#include "solver/solver_size.hpp"
#include "solver/solver_tree_config.hpp"

using namespace brindmoor;

namespace {

using Sizes = std::vector<BetSize>;
const BetSize A = BetSize::allIn();
// Takes a fraction of the pot, while the text form is a percent: "33" parses to pot(0.33).
BetSize pot(double x) { return BetSize::pot(x); }
BetSize times(double x) { return BetSize::times(x); }

}  // namespace

TEST(BetSizeList, ReadsLists) {
    // A bare number is a percent, so "0.5" means half a percent and gives pot(0.005), and 10000
    // gives pot(100). Repeats are dropped after parsing, not by spelling: "33,33%,a,allin" leaves
    // one pot size and one all-in. An empty result is a success, which is how a player gets no
    // sizes at all.
    const std::pair<const char*, Sizes> cases[] = {
        {"", {}},
        {"  none ", {}},
        {"-", {}},
        {" , ; ", {}},
        {"\t NONE\t", {}},
        {"33, 75 ,a", {pot(0.33), pot(0.75), A}},
        {"33;75\n150", {pot(0.33), pot(0.75), pot(1.5)}},
        {"ALL-IN", {A}},
        {"allin", {A}},
        {"2.5X", {times(2.5)}},
        {"50%", {pot(0.5)}},
        {"33,33%,a,allin", {pot(0.33), A}},
        {"33,33%,33.0", {pot(0.33)}},
        {"1.01x", {times(1.01)}},
        {"100x", {times(100)}},
        {"0.5", {pot(0.005)}},
        {"10000", {pot(100)}},
        {"+50", {pot(0.5)}},
        {"1e2", {pot(1)}},
        {"33\u200375", {pot(0.33), pot(0.75)}},  // any white space separates
        {"\u00a0none\u2003", {}},                 // blanks of any kind trimmed
        {"\u00a0-\t", {}},
    };
    for (const auto& [text, expected] : cases) {
        const auto r = BetSize::parseList(text);
        // The value may be read only after this check; a failed ASSERT leaves the test, so later
        // rows are not run.
        ASSERT_TRUE(r.ok()) << text;
        EXPECT_EQ(*r, expected) << text;
    }
}

TEST(BetSizeList, NamesTheFirstBadToken) {
    // The token comes back in lower case ("Big" as "big"), and with several bad ones the first in
    // list order wins: "33,-5,big" names -5. Blanks split tokens, so "1,2 x" fails on a lone x. 1x
    // and 100.5x sit just outside the multiples accepted above, 1.01x and 100x.
    const std::pair<const char*, const char*> cases[] = {
        {"1x", "1x"},         {"100.5x", "100.5x"}, {"0", "0"},         {"10000.5", "10000.5"},
        {"33,Big", "big"},    {"x", "x"},           {"%", "%"},         {"max", "max"},
        {"33,-5,big", "-5"},  {"0x10", "0x10"},     {"inf", "inf"},     {"nan", "nan"},
        {"nanx", "nanx"},     {"infinity%", "infinity%"}, {"50%x", "50%x"}, {"5%%", "5%%"},
        {"++5", "++5"},       {"1,2 x", "x"},
    };
    for (const auto& [text, token] : cases) {
        const auto r = BetSize::parseList(text);
        ASSERT_FALSE(r.ok()) << text;
        EXPECT_EQ(r.error(), SolverError::size(token)) << text;
    }
    EXPECT_EQ(BetSize::parseList("33,Big").error().description(),
              "Unknown bet size: big. Write sizes like 33,75,2.5x,a.");
}

// Equality compares the number as a double, so NaN differs even from itself. The kind counts as
// well: twice the pot is not the same size as two times a bet.
TEST(BetSizeList, NaNSizesAreNeverEqual) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(pot(nan), pot(nan));
    EXPECT_EQ(A, A);
    EXPECT_NE(pot(2), times(2));
}

TEST(BetSizeTrim, ShortNumberTexts) {
    // At most two decimals are kept and trailing zeros go: 97.456 becomes 97.46 and 3.30 becomes
    // 3.3. Large values stay in plain digits, without an exponent.
    const std::pair<double, const char*> cases[] = {
        {3.30, "3.3"}, {12.0, "12"}, {0, "0"}, {97.456, "97.46"}, {0.005, "0.01"}, {100, "100"}, {13.26, "13.26"},
        {1e9, "1000000000"},
    };
    for (auto [x, text] : cases) EXPECT_EQ(BetSize::trim(x), text) << x;
}

TEST(SolverActionLabel, ButtonTexts) {
    // The fields are kind, amount, all-in flag and pot fraction. The flag replaces the wording of
    // a bet or a raise, but a call reads the same with or without it and never shows its amount.
    const std::pair<SolverAction, const char*> cases[] = {
        {{SolverActionKind::check, 0, false, 0}, "Check"},
        {{SolverActionKind::fold, 0, false, 0}, "Fold"},
        {{SolverActionKind::call, 12, false, 0}, "Call"},
        {{SolverActionKind::call, 95, true, 0}, "Call"},
        {{SolverActionKind::bet, 3.3, false, 0.33}, "Bet 3.3"},
        {{SolverActionKind::bet, 10, true, 1}, "All-in 10"},
        {{SolverActionKind::raise, 12, false, 0.6}, "Raise to 12"},
        {{SolverActionKind::raise, 97.5, true, 1.2}, "All-in 97.5"},
    };
    for (const auto& [action, label] : cases) EXPECT_EQ(action.label(), label);
}

TEST(SolverRawValues, KindsAndActionKinds) {
    EXPECT_EQ(fromRawValue<SolverActionKind>("check"), SolverActionKind::check);
    EXPECT_EQ(fromRawValue<SolverActionKind>("raise"), SolverActionKind::raise);
    // Raw names are matched with their case, and an unknown name or number gives an empty optional
    // instead of a default kind.
    EXPECT_EQ(fromRawValue<SolverActionKind>("Check"), std::nullopt);
    EXPECT_EQ(rawValue(SolverActionKind::fold), "fold");
    EXPECT_EQ(SolverNode::kindFromRaw(3), SolverNode::Kind::showdown);
    EXPECT_EQ(SolverNode::kindFromRaw(0), SolverNode::Kind::action);
    EXPECT_EQ(SolverNode::kindFromRaw(4), std::nullopt);
    EXPECT_EQ(static_cast<int>(SolverNode::Kind::chance), 1);
}

TEST(SolverSizeText, MemoryTexts) {
    const double gib = 1024.0 * 1024 * 1024, mib = 1024.0 * 1024;
    // Below one GiB the text is in whole MB, so 1023.4 MiB is cut to 1023 and does not become 1.0
    // GB. Small amounts are lifted to 1 MB: 107356 bytes is about 0.1 MiB, and even 0 reads as 1
    // MB.
    const std::pair<double, const char*> cases[] = {
        {0, "1 MB"}, {gib, "1.0 GB"}, {1.5 * gib, "1.5 GB"}, {500 * mib, "500 MB"}, {1023.4 * mib, "1023 MB"},
        {107356, "1 MB"},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(SolverSize::text(bytes), text) << bytes;
}

TEST(SolverErrorText, Sentences) {
    const double gib = 1024.0 * 1024 * 1024;
    // Player 0 is written as OOP and player 1 as IP. tooLarge takes the need first and the limit
    // second, both in bytes.
    const std::pair<SolverError, const char*> cases[] = {
        {SolverError::noHands(0), "OOP has no hands that can be dealt with this board."},
        {SolverError::noHands(1), "IP has no hands that can be dealt with this board."},
        {SolverError::tooLarge(3 * gib, gib),
         "This tree needs 3.0 GB of memory. The limit is 1.0 GB. Use fewer bet sizes, smaller ranges or a later "
         "street."},
        {SolverError::cannotDeal(), "These two ranges cannot be dealt together."},
        {SolverError::board("The solver needs a board of 3, 4 or 5 cards."),
         "The solver needs a board of 3, 4 or 5 cards."},
        {SolverError::path("The path goes past the end of the hand."), "The path goes past the end of the hand."},
        {SolverError::size("max"), "Unknown bet size: max. Write sizes like 33,75,2.5x,a."},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
}

TEST(SolverTreeConfigDefaults, SameListsEverywhere) {
    const SolverTreeConfig c({BetSize::pot(0.33)}, {BetSize::times(2.5)});
    EXPECT_EQ(c.pot, 10);
    EXPECT_EQ(c.stack, 95);
    EXPECT_EQ(c.maxBets, 4);
    EXPECT_EQ(c.allInThreshold, 0.67);
    EXPECT_EQ(c.minBet, 0);
    EXPECT_EQ(c.rake, 0);
    EXPECT_EQ(c.rakeCap, 0);
    // The outer size is checked with ASSERT because the loops below index into it.
    ASSERT_EQ(c.bets.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(c.bets[p].size(), 3u);
        ASSERT_EQ(c.raises[p].size(), 3u);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(c.bets[p][s], Sizes{BetSize::pot(0.33)});
            EXPECT_EQ(c.raises[p][s], Sizes{BetSize::times(2.5)});
        }
    }
}
