/*
 * Checks how a range name is read as a Spot, and how a Spot is written back as a name. Reading
 * needs the ordered list of a pack's positions: the order decides who may open, call or 3-bet, and
 * the list supplies the spelling stored in the result. The list can be passed as it is or as a
 * SpotPositions table, and both must give the same answer. One test goes through
 * RangeLibrary::parse, where the pack's own positions line supplies the list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/range_library.hpp"
#include "library/spot.hpp"

using namespace brindmoor;

namespace {

// Filled during static initialisation, so defaultPositions() must not rely on objects of other
// source files that are themselves built at start-up.
const std::vector<std::string> eight = RangeLibrary::defaultPositions();

// An empty expected value means the name is no spot of the table, not that reading it fails with
// an error.
struct SpotCase {
    const char* name;
    std::optional<Spot> expected;
};

TEST(Spot, ParsesRangeNamesAgainstEightPositions) {
    // Case and extra white space do not matter, but each word must fit and none may be left over.
    // Seat order is checked too: BTN comes before BB, so BB can call BTN's open and not the
    // reverse. In a call against a 3-bet the first position is the opener, so there the second
    // must come later.
    const std::vector<SpotCase> cases = {
        {"BTN open", Spot{SpotAction::open, "BTN", std::nullopt}},
        {"btn OPEN", Spot{SpotAction::open, "BTN", std::nullopt}},
        {"BTN  open", Spot{SpotAction::open, "BTN", std::nullopt}},
        {"BTN\topen", Spot{SpotAction::open, "BTN", std::nullopt}},
        {" BTN open\n", Spot{SpotAction::open, "BTN", std::nullopt}},
        {"UTG open", Spot{SpotAction::open, "UTG", std::nullopt}},
        {"BB open", std::nullopt},  // the last position cannot open
        {"BB call vs BTN", Spot{SpotAction::call, "BB", "BTN"}},
        {"BTN call vs BB", std::nullopt},  // the opener must sit before the caller
        {"BTN call vs BTN", std::nullopt},
        {"SB 3-bet vs CO", Spot{SpotAction::threeBet, "SB", "CO"}},
        {"SB 3bet vs CO", Spot{SpotAction::threeBet, "SB", "CO"}},
        {"sb 3-BET VS co", Spot{SpotAction::threeBet, "SB", "CO"}},
        {"SB raise vs CO", std::nullopt},
        {"SB 3-bet against CO", std::nullopt},
        {"CO call vs BTN 3-bet", Spot{SpotAction::vsThreeBet, "CO", "BTN"}},
        {"CO call vs BTN 3bet", Spot{SpotAction::vsThreeBet, "CO", "BTN"}},
        {"BTN call vs CO 3-bet", std::nullopt},  // the 3-bettor must sit after the opener
        {"CO call vs BTN 4-bet", std::nullopt},
        {"CO call vs XX 3-bet", std::nullopt},
        {"BTN open now", std::nullopt},
        {"Nit 3-bet", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"XX open", std::nullopt},
        {"BB call vs XX", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Spot::parse(c.name, eight), c.expected) << c.name;
}

TEST(Spot, UsesThePacksOwnPositionsAndSpelling) {
    const std::vector<std::string> headsUp = {"BTN", "BB"};
    EXPECT_EQ(Spot::parse("BTN open", headsUp), (Spot{SpotAction::open, "BTN", std::nullopt}));
    EXPECT_EQ(Spot::parse("BB call vs BTN", headsUp), (Spot{SpotAction::call, "BB", "BTN"}));
    EXPECT_EQ(Spot::parse("CO open", headsUp), std::nullopt);

    // The result carries the list's spelling, not the name's: DEALER is stored as Dealer.
    // Lower-casing has to cover Ä as well as ASCII.
    const std::vector<std::string> named = {"Dealer", "Ä1", "Blind"};
    EXPECT_EQ(Spot::parse("dealer open", named), (Spot{SpotAction::open, "Dealer", std::nullopt}));
    EXPECT_EQ(Spot::parse("ä1 call vs DEALER", named), (Spot{SpotAction::call, "Ä1", "Dealer"}));
}

// One table per pack: the first of two positions that lower-case alike wins, as a
// search from the front would find it.
TEST(Spot, APackTableFindsTheFirstPositionOfAWord) {
    const std::vector<std::string> positions = {"A", "K", "\u212A", "B"};  // K and the Kelvin sign
    const SpotPositions table(positions);
    // Entries 1 and 2 both lower-case to k. The table must keep index 1, or the table and the
    // plain list would disagree.
    EXPECT_EQ(table.indexOf(U"k"), 1);
    EXPECT_EQ(table.indexOf(U"b"), 3);
    EXPECT_EQ(table.indexOf(U"B"), -1);  // words are looked up lower-cased
    EXPECT_EQ(Spot::parse("B call vs k", table), (Spot{SpotAction::call, "B", "K"}));
    EXPECT_EQ(Spot::parse("\u212A open", table), (Spot{SpotAction::open, "K", std::nullopt}));
    // Mixes names that are spots with two that are not: b is last and cannot open, and Nit is no
    // position.
    for (const auto& c : {"b open", "B call vs A", "A call vs B 3-bet", "K 3-bet vs A", "Nit 3-bet"})
        EXPECT_EQ(Spot::parse(c, table), Spot::parse(c, positions)) << c;
}

// A pack of 20,000 positions with 2,000 spot lines: every word is looked up once.
TEST(Spot, ManyPositionsReadInProportionToThePack) {
    std::string text = "positions:";
    for (int i = 0; i < 20'000; ++i) text.append(" p").append(std::to_string(i));
    text += "\n";
    // Each caller sits one place after its opener, so the line is a valid call: i = 2000 gives
    // P18000 call vs p17999. The opener has a small p here and in the positions line, yet the
    // expected spot has P17999, so positions read from pack text come out in capitals.
    for (int i = 1; i <= 2'000; ++i)
        text.append("P").append(std::to_string(i * 9)).append(" call vs p").append(std::to_string(i * 9 - 1)).append(": AA\n");
    text += "P19999 open: AA\nP19998 open: AA\nP5 call vs P6 3-bet: KK\n";
    const RangePack pack = RangeLibrary::parse("Wide", text, RangeOrigin::mine);
    ASSERT_EQ(pack.positions.size(), 20'000u);
    ASSERT_EQ(pack.ranges.size(), 2'003u);
    EXPECT_TRUE(pack.errors.empty());
    EXPECT_EQ(pack.ranges[1999].spot(), (Spot{SpotAction::call, "P18000", "P17999"}));
    // Such a line is still kept as a range without a spot, and adds no error.
    EXPECT_EQ(pack.ranges[2000].spot(), std::nullopt);  // the last position cannot open
    EXPECT_EQ(pack.ranges[2001].spot(), (Spot{SpotAction::open, "P19998", std::nullopt}));
    EXPECT_EQ(pack.ranges[2002].spot(), (Spot{SpotAction::vsThreeBet, "P5", "P6"}));
}

TEST(Spot, NameReadsBackAsTheSameSpot) {
    EXPECT_EQ((Spot{SpotAction::call, "BB", "BTN"}.name()), "BB call vs BTN");
    EXPECT_EQ((Spot{SpotAction::vsThreeBet, "CO", "BTN"}.name()), "CO call vs BTN 3-bet");
    EXPECT_EQ((Spot{SpotAction::threeBet, "SB", "CO"}.name()), "SB 3-bet vs CO");
    // name() does not validate: an open drops its second position, and a call without one ends in
    // a bare "vs ".
    EXPECT_EQ((Spot{SpotAction::open, "BTN", "CO"}.name()), "BTN open");
    EXPECT_EQ((Spot{SpotAction::call, "BB", std::nullopt}.name()), "BB call vs ");

    // Every spot of eight positions survives name then parse.
    int spots = 0;
    for (size_t h = 0; h < eight.size(); ++h) {
        std::vector<Spot> all;
        // The conditions mirror the seat rules of parse: the last seat has no open, calls and
        // 3-bets look back to an earlier seat, and facing a 3-bet looks ahead to a later one.
        if (h + 1 < eight.size()) all.push_back({SpotAction::open, eight[h], std::nullopt});
        for (size_t v = 0; v < eight.size(); ++v) {
            if (v < h) all.push_back({SpotAction::call, eight[h], eight[v]});
            if (v < h) all.push_back({SpotAction::threeBet, eight[h], eight[v]});
            if (v > h) all.push_back({SpotAction::vsThreeBet, eight[h], eight[v]});
        }
        for (const auto& spot : all) {
            EXPECT_EQ(Spot::parse(spot.name(), eight), spot) << spot.name();
            ++spots;
        }
    }
    // Seven seats can open, and eight seats make 8 * 7 / 2 = 28 ordered pairs for each other
    // action.
    EXPECT_EQ(spots, 7 + 28 + 28 + 28);
}

TEST(Spot, EqualityAndHashFollowAllThreeFields) {
    const Spot a{SpotAction::call, "BB", "BTN"};
    EXPECT_EQ(a, (Spot{SpotAction::call, "BB", "BTN"}));
    EXPECT_NE(a, (Spot{SpotAction::threeBet, "BB", "BTN"}));
    EXPECT_NE(a, (Spot{SpotAction::call, "SB", "BTN"}));
    EXPECT_NE(a, (Spot{SpotAction::call, "BB", std::nullopt}));
    EXPECT_NE((Spot{SpotAction::open, "BTN", std::nullopt}), (Spot{SpotAction::open, "BTN", ""}));

    const std::hash<Spot> hash;
    EXPECT_EQ(hash(a), hash(Spot{SpotAction::call, "BB", "BTN"}));
    // Four entries, one a repeat of a, leave three. The open spots stay apart because a missing
    // position is not an empty one.
    const std::unordered_set<Spot> set = {a, {SpotAction::call, "BB", "BTN"}, {SpotAction::open, "BTN", std::nullopt},
                                          {SpotAction::open, "BTN", ""}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(SpotAction, RawValuesAreExactCaseNames) {
    EXPECT_EQ(allCases<SpotAction>(),
              (std::array{SpotAction::open, SpotAction::call, SpotAction::threeBet, SpotAction::vsThreeBet}));
    EXPECT_EQ(rawValue(SpotAction::threeBet), "threeBet");
    EXPECT_EQ(fromRawValue<SpotAction>("vsThreeBet"), SpotAction::vsThreeBet);
    EXPECT_EQ(fromRawValue<SpotAction>("Open"), std::nullopt);
    // The raw value is the case name, not the word used in range names, which Spot::parse does
    // accept.
    EXPECT_EQ(fromRawValue<SpotAction>("3-bet"), std::nullopt);
}

}  // namespace
