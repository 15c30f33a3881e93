#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include <tbb/task_arena.h>

#include "core/equity.hpp"
#include "core/exact.hpp"
#include "core/steady_time.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Collects progress reports, notes any that arrives after the run returned, and sets
// the run's token once `stopAt` reports have arrived (0: never). Nothing here reads a
// clock: a run that cannot finish on any machine is stopped by its own reports.
struct Recorder {
    std::mutex lock;
    std::vector<EquityResult> reports;
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    size_t stopAt = 0;

    EquityProgress callback() {
        return [this](const EquityResult& r) {
            if (returned.load()) ++late;
            std::lock_guard guard(lock);
            reports.push_back(r);
            if (stopAt > 0 && reports.size() >= stopAt) token->set();
        };
    }
    size_t count() {
        std::lock_guard guard(lock);
        return reports.size();
    }
};

EquityRequest request(std::vector<HandRange> ranges, const char* board, EquityMode mode) {
    EquityRequest r;
    r.ranges = std::move(ranges);
    r.board = cards(board);
    r.mode = mode;
    return r;
}

// Exact however large: auto with no budget limit never samples.
EquityRequest exactWithoutLimit(std::vector<HandRange> ranges, const char* board) {
    EquityRequest r = request(std::move(ranges), board, EquityMode::auto_);
    r.budget = std::numeric_limits<double>::infinity();
    return r;
}

// Sampling that no machine finishes: a fixed count far beyond reach.
EquityRequest endlessSampling(std::vector<HandRange> ranges) {
    EquityRequest r = request(std::move(ranges), "", EquityMode::mc);
    r.samples = std::int64_t{1} << 60;
    return r;
}

// Every combination, with weights that differ between suits, so that no renaming of
// suits makes the work smaller.
HandRange unevenFullRange() {
    HandRange r;
    for (size_t c = 0; c < r.weights.size(); ++c) r.weights[c] = 0.25 + 0.125 * static_cast<double>(c % 6);
    return r;
}

// Runs the request on this thread and stops it through its token once `reports`
// progress reports have arrived; the run can only return after that.
Result<EquityResult, EquityError> runUntilReports(Recorder& rec, const EquityRequest& req, size_t reports) {
    rec.stopAt = reports;
    auto r = Equity::run(req, rec.token, rec.callback());
    rec.returned = true;
    return r;
}

}  // namespace

// Through the method choice and with every method.
TEST(ExactConcurrency, TokenSetBeforeStartDoesNoWork) {
    for (auto req : {request({range({"AcAd"}), range({"KhKs"})}, "", EquityMode::exact),
                     request({range({"AcAd"}), range({"KhKs"}), liveOn(30, 1, "AcAdKhKs")}, "2c3c4c", EquityMode::exact)}) {
        auto token = std::make_shared<CancelToken>();
        token->set();
        std::vector<Result<EquityResult, EquityError>> runs{Equity::run(req, token)};
        auto p = Equity::prepare(req);
        ASSERT_TRUE(p.ok());
        for (ExactMethod m : {ExactMethod::runoutSweep, ExactMethod::multiwaySweep, ExactMethod::symmetricDeals, ExactMethod::byDeals})
            runs.push_back(runExactWith(m, *p, token.get(), nullptr, steadyNanoseconds()));
        for (const auto& r : runs) {
            ASSERT_TRUE(r.ok()) << r.error().description();
            EXPECT_EQ(r->mode, EquityMode::exact);
            EXPECT_EQ(r->total, 0);
            EXPECT_EQ(r->progress, 0);
            EXPECT_FALSE(r->finished);
            EXPECT_EQ(r->players.size(), req.ranges.size());
        }
    }
}

TEST(MonteCarloConcurrency, TokenSetBeforeStartDoesNoWork) {
    auto req = request({range({"AcAd"}), range({"KhKs"})}, "", EquityMode::mc);
    auto token = std::make_shared<CancelToken>();
    token->set();
    for (std::optional<std::int64_t> samples : {std::optional<std::int64_t>(), std::optional<std::int64_t>(100'000)}) {
        req.samples = samples;
        auto r = Equity::run(req, token);
        ASSERT_TRUE(r.ok()) << r.error().description();
        EXPECT_EQ(r->mode, EquityMode::mc);
        EXPECT_EQ(r->total, 0);
        EXPECT_FALSE(r->finished);
        for (const auto& pl : r->players) EXPECT_EQ(pl, PlayerEquity{});
    }
}

// Runs that no machine could finish stop once the flag is set from their first
// progress report, and return their partial figures: through the method choice, and
// with each method on a run of its own shape (for deal by deal, a single pair of hands
// for players 1 and 2, so that its deals must be shared out to be stoppable). How
// soon they stop is measured by the equity benchmark.
TEST(ExactConcurrency, StopsWhenAsked) {
    HandRange few;
    for (int c = 0; c < 10; ++c) few.weights[static_cast<size_t>(c * 131)] = 0.25 + 0.05 * c;
    const struct {
        const char* name;
        std::optional<ExactMethod> method;
        EquityRequest req;
    } cases[] = {
        {"chosen, heads-up preflop", std::nullopt, exactWithoutLimit({unevenFullRange(), unevenFullRange()}, "")},
        {"chosen, four players on a flop", std::nullopt,
         exactWithoutLimit({fullRange(), fullRange(), fullRange(), fullRange()}, "Ks7d2c")},
        {"runout sweep", ExactMethod::runoutSweep, exactWithoutLimit({unevenFullRange(), unevenFullRange()}, "")},
        {"multiway sweep", ExactMethod::multiwaySweep,
         exactWithoutLimit({fullRange(), fullRange(), fullRange(), fullRange()}, "Ks7d2c")},
        {"symmetric deals", ExactMethod::symmetricDeals,
         exactWithoutLimit({range({"AcAd"}), range({"KhKs"}), few, few, few, few}, "")},
        {"deal by deal", ExactMethod::byDeals,
         exactWithoutLimit({range({"AcAd"}), range({"KhKs"}), unevenFullRange()}, "")},
    };
    for (const auto& [name, method, req] : cases) {
        Recorder rec;
        Result<EquityResult, EquityError> r = fail(EquityError::cannotDeal());
        if (method) {
            auto p = Equity::prepare(req);
            ASSERT_TRUE(p.ok()) << name;
            rec.stopAt = 1;
            r = runExactWith(*method, *p, rec.token.get(), rec.callback(), steadyNanoseconds());
            rec.returned = true;
        } else {
            r = runUntilReports(rec, req, 1);
        }
        ASSERT_TRUE(r.ok()) << name << ": " << r.error().description();
        EXPECT_EQ(r->mode, EquityMode::exact) << name;
        EXPECT_FALSE(r->finished) << name;
        EXPECT_GT(r->total, 0) << name;
        EXPECT_LT(r->progress, 1) << name;
        EXPECT_GE(rec.count(), 1u) << name;
        EXPECT_EQ(rec.late, 0) << name;
    }
}

TEST(MonteCarloConcurrency, StopsWhenAsked) {
    Recorder rec;
    auto r = runUntilReports(rec, endlessSampling({fullRange(), fullRange(), fullRange(), fullRange(), fullRange(), fullRange()}), 1);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->finished);
    EXPECT_GT(r->total, 0);
    EXPECT_LT(r->progress, 1);
    EXPECT_EQ(rec.late, 0);
}

// A token set from another thread, as the main window sets it, stops a run that
// is at work on its own thread.
TEST(ExactConcurrency, StopsFromAnotherThread) {
    Recorder rec;
    std::optional<Result<EquityResult, EquityError>> result;
    std::mutex lock;
    std::condition_variable reported;
    bool first = false;
    auto callback = rec.callback();
    std::thread worker([&] {
        result.emplace(Equity::run(exactWithoutLimit({fullRange(), fullRange(), fullRange(), fullRange()}, "Ks7d2c"), rec.token,
                                   [&](const EquityResult& partial) {
                                       callback(partial);
                                       std::lock_guard guard(lock);
                                       first = true;
                                       reported.notify_one();
                                   }));
        rec.returned = true;
        // A run that ended without a report must fail the test, not leave it waiting.
        std::lock_guard guard(lock);
        first = true;
        reported.notify_one();
    });
    {
        std::unique_lock guard(lock);
        reported.wait(guard, [&] { return first; });
    }
    rec.token->set();
    worker.join();
    ASSERT_TRUE(result && result->ok());
    EXPECT_FALSE((*result)->finished);
    EXPECT_GT((*result)->total, 0);
    EXPECT_EQ(rec.late, 0);
}

namespace {

// Reports are partial, their clock readings more than 100 ms apart, and none comes
// after the final result.
void checkReports(Recorder& rec, const EquityResult& final) {
    EXPECT_EQ(rec.late, 0);
    std::lock_guard guard(rec.lock);
    auto& reports = rec.reports;
    std::sort(reports.begin(), reports.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
    for (size_t k = 0; k < reports.size(); ++k) {
        EXPECT_FALSE(reports[k].finished);
        EXPECT_GE(reports[k].progress, 0);
        EXPECT_LE(reports[k].progress, 1);
        EXPECT_EQ(reports[k].mode, final.mode);
        EXPECT_LE(reports[k].total, final.total);
        if (k > 0) {
            EXPECT_GT(reports[k].seconds - reports[k - 1].seconds, 0.1);
        }
    }
    if (!reports.empty()) {
        EXPECT_GT(reports.front().seconds, 0.1);
        EXPECT_LE(reports.back().seconds, final.seconds);
    }
}

}  // namespace

// Finished runs: whatever number of reports the machine's speed allows, each is partial
// and comes before the final result.
TEST(ExactConcurrency, ProgressReports) {
    const EquityRequest requests[] = {
        request({liveOn(100, 1, "Td"), liveOn(100, 2, "Td")}, "Td", EquityMode::exact),
        request({liveOn(40, 1, "Ks7d2c"), liveOn(40, 2, "Ks7d2c"), liveOn(40, 3, "Ks7d2c")}, "Ks7d2c", EquityMode::exact),
    };
    for (const auto& req : requests) {
        Recorder rec;
        auto r = Equity::run(req, nullptr, rec.callback());
        rec.returned = true;
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r->finished);
        EXPECT_EQ(r->progress, 1);
        for (const auto& report : rec.reports) EXPECT_LT(report.progress, 1);
        checkReports(rec, *r);
    }
}

// Runs that cannot finish, stopped after their third report: the reports are spaced
// by the run's own clock readings.
TEST(ExactConcurrency, SeveralProgressReports) {
    Recorder rec;
    auto r = runUntilReports(rec, exactWithoutLimit({fullRange(), fullRange(), fullRange(), fullRange()}, "Ks7d2c"), 3);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->finished);
    EXPECT_GE(rec.count(), 3u);
    checkReports(rec, *r);
}

TEST(MonteCarloConcurrency, ProgressReports) {
    Recorder rec;
    auto r = runUntilReports(rec, endlessSampling({fullRange(), fullRange(), fullRange()}), 3);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r->finished);
    EXPECT_LT(r->progress, 1);
    EXPECT_GE(rec.count(), 3u);
    checkReports(rec, *r);
}

// With a fixed sample count the figures depend on the seed only, not on the cores.
TEST(MonteCarloConcurrency, SameFiguresWhateverTheThreadCount) {
    auto req = request({liveOn(90, 1, "Ks7d"), liveOn(70, 2, "Ks7d"), liveOn(50, 3, "Ks7d")}, "Ks7d", EquityMode::mc);
    req.samples = 150'000;
    req.seed = 99;
    std::vector<EquityResult> results;
    for (int threads : {1, 3, tbb::task_arena::automatic}) {
        tbb::task_arena arena(threads);
        arena.execute([&] {
            auto r = Equity::run(req);
            ASSERT_TRUE(r.ok());
            results.push_back(*r);
        });
    }
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) {
        EXPECT_EQ(r.players, results[0].players);
        EXPECT_EQ(r.total, 150'000);
        EXPECT_EQ(r.stderr_, results[0].stderr_);
    }
}
