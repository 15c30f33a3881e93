#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include <tbb/task_arena.h>

#include "core/equity.hpp"
#include "equity_fixtures.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;
using Clock = std::chrono::steady_clock;

namespace {

// Collects progress reports and notes any that arrives after the run returned.
struct Recorder {
    std::mutex lock;
    std::vector<EquityResult> reports;
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};

    EquityProgress callback() {
        return [this](const EquityResult& r) {
            if (returned.load()) ++late;
            std::lock_guard guard(lock);
            reports.push_back(r);
        };
    }
    size_t count() {
        std::lock_guard guard(lock);
        return reports.size();
    }
};

// A run on its own thread, as the main window makes one, stopped through its token.
struct BackgroundRun {
    Recorder recorder;
    std::shared_ptr<CancelToken> token = std::make_shared<CancelToken>();
    std::optional<Result<EquityResult, EquityError>> result;
    Clock::time_point returnedAt;
    std::thread thread;

    explicit BackgroundRun(EquityRequest req)
        : thread([this, req = std::move(req)] {
              auto r = Equity::run(req, token, recorder.callback());
              returnedAt = Clock::now();
              recorder.returned = true;
              result.emplace(std::move(r));
          }) {}

    // Waits for the first progress report (the run is then at work), sets the flag and
    // gives the time from setting it to the run's return.
    std::chrono::milliseconds stopAfterFirstReport() {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (recorder.count() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GT(recorder.count(), 0u) << "no progress report within a minute";
        const auto setAt = Clock::now();
        token->set();
        thread.join();
        return std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - setAt);
    }
};

EquityRequest request(std::vector<HandRange> ranges, const char* board, EquityMode mode) {
    EquityRequest r;
    r.ranges = std::move(ranges);
    r.board = cards(board);
    r.mode = mode;
    return r;
}

// A stop is asked for within 100 ms; sanitizer builds run several times slower.
constexpr auto stopBound = std::chrono::milliseconds(400);

}  // namespace

TEST(ExactConcurrency, TokenSetBeforeStartDoesNoWork) {
    for (auto req : {request({range({"AcAd"}), range({"KhKs"})}, "", EquityMode::exact),
                     request({range({"AcAd"}), range({"KhKs"}), liveOn(30, 1, "AcAdKhKs")}, "2c3c4c", EquityMode::exact)}) {
        auto token = std::make_shared<CancelToken>();
        token->set();
        auto r = Equity::run(req, token);
        ASSERT_TRUE(r.ok()) << r.error().description();
        EXPECT_EQ(r->mode, EquityMode::exact);
        EXPECT_EQ(r->total, 0);
        EXPECT_EQ(r->progress, 0);
        EXPECT_FALSE(r->finished);
        EXPECT_EQ(r->players.size(), req.ranges.size());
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

// Long exact runs stop soon after the flag is set and return their partial figures:
// heads-up, three players, and three players of whom two hold one hand each (a single
// pair of hands for players 1 and 2, so its deals must be shared out to be stoppable).
TEST(ExactConcurrency, StopsWithin100ms) {
    const std::pair<const char*, EquityRequest> cases[] = {
        {"heads-up preflop", request({liveOn(350, 11, ""), liveOn(350, 12, "")}, "", EquityMode::exact)},
        {"three players on a flop", request({liveOn(200, 1, "Ks7d2c"), liveOn(200, 2, "Ks7d2c"), liveOn(200, 3, "Ks7d2c")},
                                            "Ks7d2c", EquityMode::exact)},
        {"two exact hands and a full range", request({range({"AcAd"}), range({"KhKs"}), fullRange()}, "", EquityMode::exact)},
    };
    for (const auto& [name, req] : cases) {
        BackgroundRun run(req);
        const auto latency = run.stopAfterFirstReport();
        EXPECT_LT(latency, stopBound) << name;
        ASSERT_TRUE(run.result && run.result->ok()) << name;
        const EquityResult& r = **run.result;
        EXPECT_FALSE(r.finished) << name;
        EXPECT_GT(r.total, 0) << name;
        EXPECT_LT(r.progress, 1) << name;
        EXPECT_EQ(run.recorder.late, 0) << name;
    }
}

TEST(MonteCarloConcurrency, StopsWithin100ms) {
    auto req = request({fullRange(), fullRange(), fullRange(), fullRange(), fullRange(), fullRange()}, "", EquityMode::mc);
    req.targetStdErr = 1e-9;
    BackgroundRun run(req);
    const auto latency = run.stopAfterFirstReport();
    EXPECT_LT(latency, stopBound);
    ASSERT_TRUE(run.result && run.result->ok());
    EXPECT_FALSE((*run.result)->finished);
    EXPECT_GT((*run.result)->total, 0);
    EXPECT_EQ(run.recorder.late, 0);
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

TEST(MonteCarloConcurrency, ProgressReports) {
    Recorder rec;
    auto req = request({fullRange(), fullRange(), fullRange()}, "", EquityMode::mc);
    req.targetStdErr = 1e-9;
    req.timeLimit = 0.5;
    auto r = Equity::run(req, nullptr, rec.callback());
    rec.returned = true;
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(r->progress, 1);
    EXPECT_GE(rec.reports.size(), 2u);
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
