// Every way of computing an exact run against the plain pair-by-pair enumeration.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iomanip>
#include <iterator>
#include <random>
#include <string>

#include "core/equity.hpp"
#include "core/exact.hpp"
#include "core/multiway_sweep.hpp"
#include "core/range_text.hpp"
#include "core/runout_ranks.hpp"
#include "core/runout_sweep.hpp"
#include "core/steady_time.hpp"
#include "core/suit_symmetry.hpp"
#include "core/symmetric_deals.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

struct Case {
    std::string name;
    std::vector<HandRange> ranges;
    std::vector<CardId> board, dead;
};

// Within 1e-9 relative; a zero must be an exact zero.
void expectSame(double method, double pairs, const std::string& what) {
    EXPECT_LE(std::fabs(method - pairs), 1e-9 * std::max(std::fabs(method), std::fabs(pairs)))
        << what << ": " << method << " against " << pairs;
}

using Run = Result<EquityResult, EquityError>;

// Each method, and the variants of the two runout methods: with and without the
// suit renamings (without only where the runouts are few enough for the sanitizers;
// the renamings are then all the more at work), and the last player's share by each
// way of counting.
std::vector<std::pair<std::string, Run>> everyMethod(const Prepared& p) {
    const auto now = steadyNanoseconds();
    const SuitBlocks none, renamings = weightSymmetry(p);
    const bool plainToo = runoutCount(52 - std::popcount(p.usedMask), p.toDeal) <= 300'000;
    std::vector<std::pair<std::string, Run>> runs;
    if (p.np == 2) {
        runs.emplace_back("runout sweep", runRunoutSweep(p, renamings, nullptr, nullptr, now));
        if (plainToo) runs.emplace_back("runout sweep, no renamings", runRunoutSweep(p, none, nullptr, nullptr, now));
    }
    for (auto [name, leaf] : {std::pair{"one by one", MultiwayLeaf::oneByOne}, std::pair{"by sums", MultiwayLeaf::bySums},
                              std::pair{"by bits", MultiwayLeaf::byBits}}) {
        runs.emplace_back(std::string("multiway sweep ") + name, runMultiwaySweep(p, renamings, nullptr, nullptr, now, leaf));
        if (plainToo)
            runs.emplace_back(std::string("multiway sweep ") + name + ", no renamings",
                              runMultiwaySweep(p, none, nullptr, nullptr, now, leaf));
    }
    runs.emplace_back("symmetric deals", runSymmetricDeals(p, nullptr, nullptr, now));
    runs.emplace_back("chosen", runExact(p, nullptr, nullptr, now));
    return runs;
}

// Every method gives the figures of enumerating the deals one by one.
void expectMethodsMatchPairs(const Case& c) {
    EquityRequest req;
    req.ranges = c.ranges;
    req.board = c.board;
    req.dead = c.dead;
    auto prepared = Equity::prepare(req);
    ASSERT_TRUE(prepared.ok()) << c.name << ": " << prepared.error().description();
    auto pairs = runExactByDeals(*prepared, nullptr, nullptr, steadyNanoseconds());
    for (const auto& [method, r] : everyMethod(*prepared)) {
        const std::string what = c.name + ", " + method;
        ASSERT_EQ(r.ok(), pairs.ok()) << what;
        if (!pairs.ok()) {
            EXPECT_EQ(r.error(), pairs.error()) << what;
            continue;
        }
        EXPECT_TRUE(r->finished) << what;
        EXPECT_EQ(r->progress, 1) << what;
        expectSame(r->total, pairs->total, what + " total");
        for (size_t m = 0; m < c.ranges.size(); ++m) {
            const auto& s = r->players[m];
            const auto& p = pairs->players[m];
            const std::string who = what + " player " + std::to_string(m + 1);
            expectSame(s.win, p.win, who + " win");
            expectSame(s.tie, p.tie, who + " tie");
            expectSame(s.share, p.share, who + " share");
            expectSame(s.equity, p.equity, who + " equity");
        }
    }
}

HandRange text(const char* t) {
    auto r = RangeText::parse(t);
    EXPECT_TRUE(r.ok()) << t;
    return r.ok() ? *r : HandRange{};
}

// `count` combinations avoiding `taken`, with weights from the list or, when it is
// empty, arbitrary weights in (0, 1].
HandRange randomRange(std::mt19937& rng, int count, CardMask taken, const std::vector<double>& weights) {
    HandRange r;
    std::uniform_real_distribution<double> any(0.0, 1.0);
    while (count > 0) {
        const auto c = static_cast<size_t>(rng() % Combos::count);
        if (r.weights[c] > 0) continue;
        // Now and then a combination on a board card: it is simply not live.
        if (Combos::masks[c] & taken && rng() % 8 != 0) continue;
        r.weights[c] = weights.empty() ? 1 - any(rng) : weights[rng() % weights.size()];
        --count;
    }
    return r;
}

// Whole grid cells, as range text gives them: every suit alike, or (uneven) with
// weights that depend on the suits, as the suits popover makes them.
HandRange randomCells(std::mt19937& rng, int cells, bool uneven) {
    const double quarters[] = {0.25, 0.5, 1};
    HandRange r;
    for (int k = 0; k < cells; ++k) {
        const auto cell = static_cast<int>(rng() % Grid::cellCount);
        const double w = quarters[rng() % 3];
        for (int c : Combos::byCell(cell)) {
            const auto [lo, hi] = Combos::cards[static_cast<size_t>(c)];
            r.weights[static_cast<size_t>(c)] = uneven ? quarters[(Cards::suitOf(lo) + 2 * Cards::suitOf(hi)) % 3] : w;
        }
    }
    return r;
}

// One random case of a given number of players, small enough for the plain enumeration.
Case randomCase(std::mt19937& rng, int n) {
    const int np = 2 + n % 5;
    // Boards that keep some renamings of suits, and random ones.
    const char* shaped[] = {"", "Kh", "KhKd", "Ks7s2s", "Ks7s2s9s", "9c9d", "AhKh5c5d"};
    for (;;) {
        Case c;
        CardMask taken = 0;
        const int kind = static_cast<int>(rng() % 4);
        if (kind == 0) {
            c.board = cards(shaped[rng() % std::size(shaped)]);
            taken = Cards::maskOf(c.board);
        } else {
            c.board = randomCards(rng, static_cast<int>(rng() % 6), taken);
        }
        // Dead cards: none, a few, or many (which keeps the runouts of an open board few).
        const int deadKind = static_cast<int>(rng() % 3);
        const int dead = deadKind == 0 ? 0 : deadKind == 1 ? 1 + static_cast<int>(rng() % 3) : 18 + static_cast<int>(rng() % 8);
        c.dead = randomCards(rng, dead, taken);
        const std::vector<double> quarters{0.25, 0.5, 1};
        for (int m = 0; m < np; ++m) {
            switch (rng() % 5) {
            case 0: c.ranges.push_back(randomRange(rng, 1 + static_cast<int>(rng() % 6), taken, quarters)); break;
            case 1: c.ranges.push_back(randomRange(rng, 1 + static_cast<int>(rng() % 6), taken, {})); break;
            case 2: c.ranges.push_back(randomCells(rng, 1 + static_cast<int>(rng() % 2), false)); break;
            case 3: c.ranges.push_back(randomCells(rng, 1, true)); break;
            default: c.ranges.push_back(randomRange(rng, 1, taken, {1})); break;  // an exact hand
            }
        }
        // Small enough for the pair-by-pair enumeration under the sanitizers.
        EquityRequest req;
        req.ranges = c.ranges;
        req.board = c.board;
        req.dead = c.dead;
        auto p = Equity::prepare(req);
        if (!p.ok()) continue;
        double deals = 1;
        for (const auto& live : p->liveMasks) deals *= static_cast<double>(live.size());
        const double runouts = static_cast<double>(runoutCount(52 - std::popcount(p->usedMask) - 2 * np, p->toDeal));
        if (deals * std::max(runouts, 1.0) * np > 4e6) continue;
        c.name = "case " + std::to_string(n) + ", " + std::to_string(np) + " players, board " + Cards::listText(c.board) +
                 ", dead " + Cards::listText(c.dead);
        return c;
    }
}

}  // namespace

// Random cases: two to six players; open, flop, turn and river boards and boards that
// keep renamings of suits; weights 0.25, 0.5 and 1, arbitrary, whole cells and
// weights that differ between suits; exact hands; dead cards.
TEST(ExactMethods, MatchPairByPairOnRandomCases) {
    std::mt19937 rng(2024);
    for (int n = 0; n < 60; ++n) expectMethodsMatchPairs(randomCase(rng, n));
}

// Wider ranges on flops, turns and rivers, where the last player's share is taken by
// running sums, with blocked combinations among them.
TEST(ExactMethods, MatchPairByPairWithWiderRanges) {
    std::mt19937 rng(1234);
    const std::vector<double> quarters{0.25, 0.5, 1};
    for (int n = 0; n < 24; ++n) {
        const int boardCards = 3 + n % 3;
        const int np = 2 + n % 3;
        CardMask taken = 0;
        Case c;
        c.board = randomCards(rng, boardCards, taken);
        c.dead = randomCards(rng, n % 5 == 0 ? 1 + static_cast<int>(rng() % 3) : 0, taken);
        const auto& weights = n % 2 == 0 ? quarters : std::vector<double>{};
        const int wide = boardCards == 3 ? (np == 2 ? 150 : 40) : np == 4 ? 60 : 150;
        const int narrow = np == 2 ? 20 : np == 3 ? 8 : 6;
        for (int m = 0; m + 1 < np; ++m) c.ranges.push_back(randomRange(rng, 1 + static_cast<int>(rng() % narrow), taken, weights));
        c.ranges.push_back(randomRange(rng, wide, taken, weights));
        if (n % 4 == 1) std::swap(c.ranges.front(), c.ranges.back());
        c.name = "case " + std::to_string(n) + " board " + Cards::listText(c.board) + " dead " + Cards::listText(c.dead);
        expectMethodsMatchPairs(c);
    }
}

TEST(ExactMethods, MatchPairByPairBeforeTheFlop) {
    std::mt19937 rng(77);
    CardMask none = 0;
    const std::vector<Case> cases = {
        {"aces against kings", {range({"AcAd"}), range({"KhKs"})}, {}, {}},
        {"narrow ranges, arbitrary weights", {randomRange(rng, 3, 0, {}), randomRange(rng, 3, 0, {})}, {}, {}},
        {"narrow ranges, dead cards", {randomRange(rng, 4, 0, {0.25, 0.5, 1}), randomRange(rng, 2, 0, {0.5, 1})}, {}, randomCards(rng, 6, none)},
        {"one card on the board", {weighted({{"AhAd", 0.3}, {"7c6c", 0.7}}), weighted({{"KsQs", 0.1}, {"2d2h", 0.9}})}, cards("Td"), {}},
        {"three pairs", {range({"AcAd", "AhAs"}), range({"KcKh"}), range({"QdQs"})}, {}, {}},
        // Whole ranks dead keep every renaming of suits, so runouts of one suit, of two
        // suits alike and so on are counted for all their copies.
        {"pairs, low ranks dead", {text("AA"), text("KK")}, {}, cards("2c2d2h2s3c3d3h3s4c4d4h4s5c5d5h5s6c6d6h6s7c7d7h7s")},
        {"suited hands, low ranks dead", {text("AKs"), text("QJs"), text("T9s")}, {}, cards("2c2d2h2s3c3d3h3s4c4d4h4s5c5d5h5s6c6d6h6s7c7d7h7s")},
        {"four players, low ranks dead", {text("AKs"), weighted({{"QcQd", 0.5}, {"QhQs", 1}}), text("JTs"), text("A9s")}, {},
         cards("2c2d2h2s3c3d3h3s4c4d4h4s5c5d5h5s6c6d6h6s7c7d7h7s8c8d8h8s")},
    };
    for (const auto& c : cases) expectMethodsMatchPairs(c);
}

// Pairs and figures that vanish because cards are shared come out as exact zeros.
TEST(ExactMethods, SharedCardsLeaveExactZeros) {
    const std::vector<Case> cases = {
        // The only weaker hands of player 2 each hold one of player 1's aces.
        {"blocked weaker hands", {weighted({{"AsAh", 0.1}}), weighted({{"AsKd", 0.1}, {"AhKc", 0.2}, {"QcQd", 0.3}})},
         cards("QhQs2c3d4h"), {}},
        // The only stronger hands of player 2 each hold one of player 1's cards.
        {"blocked stronger hands", {weighted({{"9c8c", 0.7}}), weighted({{"9cTc", 0.1}, {"8c7c", 0.2}, {"2d3d", 0.3}})},
         cards("JcQc4s5h"), {}},
        // Every hand of player 2 meets player 1's only hand but one.
        {"one pair left", {range({"AcAd"}), weighted({{"AcKc", 0.3}, {"AdKd", 0.6}, {"7h7s", 0.1}})}, cards("2c3d4h5s"), {}},
        // The third player's only stronger hands are made of the first two players' cards.
        {"blocked by two players", {range({"AcKd"}), range({"QhJs"}),
          weighted({{"AcQh", 0.5}, {"KdJs", 0.25}, {"AcJs", 1}, {"2c2d", 0.5}, {"3c3d", 0.25}})}, cards("Th9s8d2h"), {}},
    };
    for (const auto& c : cases) expectMethodsMatchPairs(c);
}

// Weighted ranges whose totals are whole numbers (combinations that meet the other
// range alike, with weights that add up to whole ones): each method sums them in
// floating point, a little beside the whole number, and its summary still counts
// them whole.
TEST(ExactMethods, WholeTotalsOfWeightedRangesReadWhole) {
    const std::pair<Case, const char*> cases[] = {
        {{"one tenth and nine", {text("AsAh@10,AdAc@90"), text("22+,A2s+,K9s+,ATo+")}, cards("Td9d6h"), {}},
         "Exact \u00b7 121,770 runouts \u00b7 "},
        {{"three weights", {text("KsKh@10,KdKc@20,QsQh@70"), text("22+,A2s+,K9s+,ATo+")}, cards("Td9d6h"), {}},
         "Exact \u00b7 155,034 runouts \u00b7 "},
        {{"weights on both sides", {text("AsAh@30,AdAc@70"), text("QQ+@30,AKs@70,AKo@90")}, cards("Td9d"), {}},
         "Exact \u00b7 162,426 runouts \u00b7 "},
    };
    for (const auto& [c, summary] : cases) {
        EquityRequest req;
        req.ranges = c.ranges;
        req.board = c.board;
        auto prepared = Equity::prepare(req);
        ASSERT_TRUE(prepared.ok()) << c.name;
        for (const auto& [method, r] : everyMethod(*prepared)) {
            ASSERT_TRUE(r.ok()) << c.name << ", " << method;
            EXPECT_THAT(r->summary(), ::testing::StartsWith(summary))
                << c.name << ", " << method << ": the total is " << std::setprecision(17) << r->total;
        }
    }
}

TEST(ExactMethods, CannotDeal) {
    for (auto ranges : {std::vector<HandRange>{range({"AcAd"}), range({"AcAd"})},
                        std::vector<HandRange>{range({"AcAd"}), range({"KcKd"}), range({"AcKc", "AdKd"})}}) {
        EquityRequest req;
        req.ranges = ranges;
        req.board = cards("2h3h4h");
        auto prepared = Equity::prepare(req);
        ASSERT_TRUE(prepared.ok());
        for (const auto& [method, r] : everyMethod(*prepared)) {
            ASSERT_FALSE(r.ok()) << method;
            EXPECT_EQ(r.error().kind, EquityError::Kind::cannotDeal) << method;
        }
    }
}

// The choice never takes the two-player sweep for more players, and every method it
// may take has a finite cost.
TEST(ExactMethods, ChoiceFitsTheShape) {
    EquityRequest req;
    req.ranges = {range({"AcAd"}), range({"KhKs"}), range({"QcQd"})};
    auto three = Equity::prepare(req);
    ASSERT_TRUE(three.ok());
    EXPECT_NE(chooseExactMethod(*three), ExactMethod::runoutSweep);
    EXPECT_TRUE(std::isinf(exactMethodCost(ExactMethod::runoutSweep, *three)));
    for (ExactMethod m : {ExactMethod::multiwaySweep, ExactMethod::symmetricDeals, ExactMethod::byDeals})
        EXPECT_TRUE(std::isfinite(exactMethodCost(m, *three)));
}
