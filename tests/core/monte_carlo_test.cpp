#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/equity.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

EquityRequest mcRequest(std::vector<HandRange> ranges, const char* board, std::optional<std::int64_t> samples) {
    EquityRequest r;
    r.ranges = std::move(ranges);
    r.board = cards(board);
    r.mode = EquityMode::mc;
    r.samples = samples;
    return r;
}

}  // namespace

// Sampled equities lie within four standard errors of the enumerated ones, and the
// pots of all samples add up to the sample count.
TEST(MonteCarlo, AgreesWithExact) {
    const std::pair<std::vector<HandRange>, const char*> cases[] = {
        {{liveOn(60, 1, "Ks7d2c"), liveOn(80, 2, "Ks7d2c")}, "Ks7d2c"},
        {{weighted({{"AhKh", 1}, {"AcQc", 0.25}, {"7h7s", 0.5}}), weighted({{"QdQs", 0.5}, {"Td9d", 1}}),
          weighted({{"2c2d", 1}, {"JsTs", 0.25}, {"8c8d", 1}})},
         "Kd7c3h5s"},
        {{range({"AcAd"}), range({"KhKs"})}, ""},
    };
    for (const auto& [ranges, board] : cases) {
        auto mc = Equity::run(mcRequest(ranges, board, 300'000));
        auto exactReq = mcRequest(ranges, board, std::nullopt);
        exactReq.mode = EquityMode::exact;
        auto exact = Equity::run(exactReq);
        ASSERT_TRUE(mc.ok() && exact.ok()) << board;
        EXPECT_EQ(mc->mode, EquityMode::mc);
        EXPECT_EQ(mc->total, 300'000);
        EXPECT_TRUE(mc->finished);
        double pots = 0, largest = 0;
        for (size_t m = 0; m < ranges.size(); ++m) {
            const auto& pl = mc->players[m];
            EXPECT_GT(pl.stderr_, 0);
            EXPECT_LE(std::fabs(pl.equity - exact->players[m].equity), 4 * pl.stderr_) << board << " player " << m + 1;
            EXPECT_DOUBLE_EQ(pl.equity, pl.share / mc->total);
            pots += pl.share;
            largest = std::max(largest, pl.stderr_);
        }
        EXPECT_DOUBLE_EQ(pots, 300'000);
        EXPECT_EQ(mc->stderr_, largest);
    }
}

// On a river board nothing is drawn for the board: known showdowns give known shares,
// split in sixtieths, with no spread.
TEST(MonteCarlo, RiverShares) {
    struct Case {
        std::vector<HandRange> ranges;
        const char* board;
        std::vector<double> shares;  // per sample
    };
    const std::vector<Case> cases = {
        {{range({"AhKd"}), range({"QcQd"})}, "Ks7d2c3s4h", {1, 0}},
        {{range({"2c3d"}), range({"7h8h"})}, "AsKsQsJsTs", {0.5, 0.5}},
        {{range({"2c3d"}), range({"7h8h"}), range({"4c4d"})}, "AsKsQsJsTs", {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{range({"Jc3c"}), range({"Jd3d"}), range({"Jh4h"}), range({"Js4s"}), range({"5c5d"})},
         "Ts9h8d7c2s",
         {0.25, 0.25, 0.25, 0.25, 0}},
    };
    for (const auto& c : cases) {
        auto r = Equity::run(mcRequest(c.ranges, c.board, 1000));
        ASSERT_TRUE(r.ok()) << c.board;
        EXPECT_NEAR(r->stderr_, 0, 1e-9);
        for (size_t m = 0; m < c.shares.size(); ++m) {
            EXPECT_DOUBLE_EQ(r->players[m].share, 1000 * c.shares[m]) << c.board << " player " << m + 1;
            EXPECT_DOUBLE_EQ(r->players[m].equity, c.shares[m]);
            const bool alone = c.shares[m] == 1;
            EXPECT_EQ(r->players[m].win, alone ? 1000 : 0);
            EXPECT_EQ(r->players[m].tie, c.shares[m] > 0 && !alone ? 1000 : 0);
        }
    }
}

TEST(MonteCarlo, FixedCountAndSeed) {
    auto r = mcRequest({liveOn(50, 3, ""), liveOn(70, 4, "")}, "", 100);
    auto hundred = Equity::run(r);
    ASSERT_TRUE(hundred.ok());
    EXPECT_EQ(hundred->total, 100);
    EXPECT_EQ(hundred->progress, 1);
    EXPECT_TRUE(hundred->finished);

    r.samples = 50'000;
    auto a = Equity::run(r), b = Equity::run(r);
    r.seed = 2;
    auto other = Equity::run(r);
    ASSERT_TRUE(a.ok() && b.ok() && other.ok());
    EXPECT_EQ(a->players, b->players);
    EXPECT_EQ(a->total, b->total);
    EXPECT_EQ(a->stderr_, b->stderr_);
    EXPECT_NE(a->players, other->players);
}

// Without a sample count the target cannot stop a run before 200,000 samples; the
// time limit can, and then the run reports progress 1.
TEST(MonteCarlo, StoppingRule) {
    auto r = mcRequest({range({"AcAd", "AhAs"}), liveOn(40, 5, "")}, "", std::nullopt);
    r.targetStdErr = 1;
    r.timeLimit = 1e9;  // only the target may stop it, however slow the machine
    auto target = Equity::run(r);
    ASSERT_TRUE(target.ok());
    EXPECT_GE(target->total, 200'000);
    EXPECT_LE(target->stderr_, 1);
    EXPECT_TRUE(target->finished);
    EXPECT_EQ(target->progress, 1);

    r.targetStdErr = 1e-9;
    r.timeLimit = 0;
    auto timed = Equity::run(r);
    ASSERT_TRUE(timed.ok());
    EXPECT_LT(timed->total, 200'000);
    EXPECT_GT(timed->total, 0);
    EXPECT_EQ(timed->progress, 1);
    EXPECT_TRUE(timed->finished);
}

// Ranges that never fit together end with cannotDeal, with and without a sample count;
// so does a sample count of 0.
TEST(MonteCarlo, CannotDeal) {
    for (std::optional<std::int64_t> samples : {std::optional<std::int64_t>(1'000'000), std::optional<std::int64_t>()}) {
        auto r = Equity::run(mcRequest({range({"AcAd"}), range({"AcAd"})}, "", samples));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind, EquityError::Kind::cannotDeal);
    }
    auto none = Equity::run(mcRequest({range({"AcAd"}), range({"KcKd"})}, "", 0));
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, EquityError::Kind::cannotDeal);
}
