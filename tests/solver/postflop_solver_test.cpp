#include <gtest/gtest.h>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <thread>

#include <unistd.h>

#include "core/equity.hpp"
#include "core/evaluator.hpp"
#include "core/parallel_loop.hpp"
#include "solver/layout.hpp"
#include "solver/physical_memory.hpp"
#include "solver_fixtures.hpp"

// Under AddressSanitizer a refused allocation returns null, as the system allocator
// does, instead of ending the program; very large blocks are refused.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=65536"; }

namespace {
// The allocation at which operator new refuses (counted down from this value), or -1.
std::atomic<long> allocationsLeft{-1};
// Refuses the next allocation of this thread only.
thread_local bool refuseNextHere = false;
}  // namespace

void* operator new(std::size_t n) {
    if (allocationsLeft.load(std::memory_order_relaxed) >= 0 && allocationsLeft.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (refuseNextHere) {
        refuseNextHere = false;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// The no-throw form too, since the library pairs it with the plain delete below
// (std::stable_sort's temporary buffer does).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// Not inlined, so that the compiler does not pair the free with a new it sees.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace brindmoor;
using test::cards;
using test::sizes;

namespace {

SolverSpot spotOn(const std::string& board, const std::string& oop, const std::string& ip) {
    SolverSpot s;
    s.board = cards(board);
    s.oop = test::rangeText(oop);
    s.ip = test::rangeText(ip);
    s.tree = SolverTreeConfig(sizes("50"), sizes("none"));
    return s;
}

// Full ranges on a flop with many sizes: hundreds of gigabytes of storage.
SolverSpot hugeSpot() {
    SolverSpot s;
    s.board = cards("Td9d6h");
    for (auto& w : s.oop.weights) w = 1;
    s.ip = s.oop;
    s.tree = SolverTreeConfig(sizes("10,25,50,75,100,150,a"), sizes("50,100,200,a"));
    return s;
}

}  // namespace

TEST(PostflopSolverBuild, TablesPerBoardSize) {
    const std::tuple<const char*, int> cases[] = {{"AsKsQh7d2c", 1}, {"AsKsQh7d", 48}, {"AsKsQh", 1176}};
    for (const auto& [board, tables] : cases) {
        const auto s = test::solver(spotOn(board, "QQ,JTs", "AK,T9s"));
        ASSERT_TRUE(s);
        const auto t = s->tables();
        EXPECT_EQ(t.tableCount, tables) << board;
        const int D = 52 - static_cast<int>(std::string(board).size() / 2);
        int set = 0;
        for (int i = 0; i < D * D; ++i) set += t.pairTable[i] >= 0 ? 1 : 0;
        EXPECT_EQ(set, tables == 1176 ? 2 * 1176 : 0) << board;
    }
    // Flop tables in the order i < j: (0,1) is 0, (0,2) is 1, (1,2) is 48.
    const auto flop = test::solver(spotOn("AsKsQh", "QQ", "AK"));
    const auto t = flop->tables();
    EXPECT_EQ(t.pairTable[0 * 49 + 1], 0);
    EXPECT_EQ(t.pairTable[1 * 49 + 0], 0);
    EXPECT_EQ(t.pairTable[0 * 49 + 2], 1);
    EXPECT_EQ(t.pairTable[1 * 49 + 2], 48);
    EXPECT_EQ(t.pairTable[48 * 49 + 47], 1175);
    EXPECT_EQ(t.pairTable[5 * 49 + 5], -1);
}

TEST(PostflopSolverBuild, ShowdownTablesSortedWithoutBoardHands) {
    // Turn board: for each river card, the hands holding a final-board card are
    // absent, the rest sorted by strength, equal values in hand order.
    const auto s = test::solver(spotOn("AsKsQh7d", "QQ,JJ,T9s,65s,A5o", "AK,KQs,98s,22"));
    ASSERT_TRUE(s);
    const auto t = s->tables();
    const CardMask board = Cards::maskOf(cards("AsKsQh7d"));
    std::vector<CardId> deck;
    for (int c = 0; c < 52; ++c)
        if (!(board & Cards::bit(c))) deck.push_back(c);
    for (int p = 0; p < 2; ++p) {
        const auto& hands = s->hands()[static_cast<size_t>(p)];
        const size_t n = hands.size();
        for (int table = 0; table < t.tableCount; ++table) {
            const CardMask finalBoard = board | Cards::bit(deck[static_cast<size_t>(table)]);
            int valid = 0;
            for (size_t h = 0; h < n; ++h) valid += (Combos::masks[static_cast<size_t>(hands[h])] & finalBoard) ? 0 : 1;
            const int count = t.count[p][table];
            ASSERT_EQ(count, valid);
            for (int k = 0; k < count; ++k) {
                const size_t at = static_cast<size_t>(table) * n + static_cast<size_t>(k);
                const int h = t.order[p][at];
                const CardMask m = Combos::masks[static_cast<size_t>(hands[static_cast<size_t>(h)])];
                EXPECT_FALSE(m & finalBoard);
                EXPECT_EQ(t.rank[p][at], evaluate(m | finalBoard));
                EXPECT_EQ(t.cardA[p][at], Combos::cards[static_cast<size_t>(hands[static_cast<size_t>(h)])].low);
                EXPECT_EQ(t.cardB[p][at], Combos::cards[static_cast<size_t>(hands[static_cast<size_t>(h)])].high);
                if (k > 0) {
                    const bool ordered = t.rank[p][at - 1] < t.rank[p][at] ||
                                         (t.rank[p][at - 1] == t.rank[p][at] && t.order[p][at - 1] < h);
                    EXPECT_TRUE(ordered);
                }
            }
        }
    }
}

TEST(PostflopSolverBuild, SameCombinationAcrossPlayers) {
    const auto s = test::solver(spotOn("AsKsQh7d2c", "JJ,T9s", "JdJc,T9s,88"));
    const auto t = s->tables();
    for (int p = 0; p < 2; ++p) {
        const auto& mine = s->hands()[static_cast<size_t>(p)];
        const auto& theirs = s->hands()[static_cast<size_t>(1 - p)];
        for (size_t h = 0; h < mine.size(); ++h) {
            const auto found = std::find(theirs.begin(), theirs.end(), mine[h]);
            const int expected = found == theirs.end() ? -1 : static_cast<int>(found - theirs.begin());
            EXPECT_EQ(t.same[p][h], expected);
        }
    }
    // JcJh: only OOP holds it; JdJc: both do.
    const auto at = [&](int p, const char* combo) {
        const auto cs = cards(combo);
        const auto& hs = s->hands()[static_cast<size_t>(p)];
        return std::find(hs.begin(), hs.end(), Combos::index(cs[0], cs[1])) - hs.begin();
    };
    EXPECT_EQ(t.same[0][at(0, "JcJh")], -1);
    EXPECT_EQ(t.same[0][at(0, "JdJc")], at(1, "JdJc"));
    EXPECT_EQ(t.same[1][at(1, "JdJc")], at(0, "JdJc"));
}

TEST(PostflopSolverBuild, MemoryLimitAndPlaceholders) {
    const SolverSpot spot = spotOn("AsKsQh7d2c", "QQ,JTs", "AK,T9s");
    const double bytes = Layout::build(spot)->size.bytes;
    EXPECT_TRUE(PostflopSolver::create(spot, bytes).ok());
    const auto below = PostflopSolver::create(spot, bytes - 1);
    ASSERT_FALSE(below.ok());
    EXPECT_EQ(below.error(), SolverError::tooLarge(bytes, bytes - 1));

    const auto wide = test::solver(spot);
    const auto e = wide->storageEntries();
    EXPECT_EQ(e[0], wide->slots());
    EXPECT_EQ(e[1], wide->slots());
    EXPECT_EQ((std::array<std::int64_t, 4>{e[2], e[3], e[4], e[5]}), (std::array<std::int64_t, 4>{1, 1, 1, 1}));
    SolverSpot small = spot;
    small.compress = true;
    const auto packed = test::solver(small);
    const auto c = packed->storageEntries();
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(c[2], packed->slots());
    EXPECT_EQ(c[4], packed->blocks());
    EXPECT_EQ(packed->iterations(), 0);

    // Layout errors come first and pass through.
    SolverSpot bad = spot;
    bad.board = {0, 0, 5};
    EXPECT_EQ(PostflopSolver::create(bad).error(), SolverError::board("A board card is there two times."));
}

TEST(PostflopSolverBuild, DefaultLimitAndRefusedStorage) {
    const SolverSpot spot = hugeSpot();
    const auto refused = PostflopSolver::create(spot);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, SolverError::Kind::tooLarge);
    EXPECT_EQ(refused.error().limit, 0.6 * physicalMemoryBytes());
    EXPECT_GT(physicalMemoryBytes(), 0);

    // Allowed by the limit but refused by the system: the sentence, nothing kept.
    const auto unobtained = PostflopSolver::create(spot, 1e15);
    ASSERT_FALSE(unobtained.ok());
    EXPECT_EQ(unobtained.error(),
              SolverError::config("This computer did not give " + SolverSize::text(Layout::build(spot)->size.bytes) +
                                  " of memory. Use fewer bet sizes or smaller ranges."));
}

// The estimate counts what the engine holds: its buffers to the byte, and the scratch
// of the walks on the workers at least as far as a solve and its measurements reach,
// on every board size, with all-ins called before the river and without, in both
// storage widths, on all the machine's threads and on one.
TEST(PostflopSolverBuild, EstimateCountsWhatTheEngineHolds) {
    struct Case {
        const char* board;
        const char* bets;
        const char* raises;
        std::optional<bool> compress;
    };
    const Case cases[] = {
        {"Td9d6h", "50,a", "a", std::nullopt}, {"Td9d6h", "50,a", "a", true}, {"Td9d6h", "50", "none", false},
        {"Td9d6h2c", "50,a", "a", std::nullopt}, {"Td9d6h2c5s", "50,a", "a", std::nullopt},
    };
    for (const Case& c : cases)
        for (const int threads : {PostflopSolver::hardwareThreads(), 1}) {
            SolverSpot spot = spotOn(c.board, "QQ+,JTs,A5s,87s,KQo", "TT+,98s,AdKd,T9s,QJo");
            spot.tree = SolverTreeConfig(sizes(c.bets), sizes(c.raises));
            spot.compress = c.compress;
            const Layout layout = Layout::build(spot).value();
            const auto s = test::solver(spot);
            SolveOptions o;
            o.target = 0;
            o.maxIterations = 2;
            o.threads = threads;
            o.checkEvery = 1;
            s->solve(o);
            const Layout::Estimate held = s->held();
            const Layout::Estimate& e = layout.estimate;
            const std::string where = std::string(c.board) + " " + c.bets + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(held.nodes, e.nodes) << where;
            EXPECT_EQ(held.storage, e.storage) << where;
            EXPECT_EQ(held.showdowns, e.showdowns) << where;
            EXPECT_EQ(held.allInCounts, e.allInCounts) << where;
            EXPECT_EQ(held.turnSlices, e.turnSlices) << where;
            EXPECT_LE(held.arenas, e.arenas) << where;
            EXPECT_LE(held.threadScratch, e.threadScratch) << where;
            EXPECT_EQ(s->size().bytes, e.total()) << where;
        }
    // Called all-ins before the river have their tables, and a flop's workers their scratch.
    SolverSpot flop = spotOn("Td9d6h", "QQ+", "TT+");
    flop.tree = SolverTreeConfig(sizes("50,a"), sizes("a"));
    const Layout l = Layout::build(flop).value();
    EXPECT_TRUE(l.allInFlop);
    EXPECT_EQ(l.allInTurns, 49);
    EXPECT_GT(l.estimate.allInCounts, 0);
    EXPECT_GT(l.estimate.turnSlices, 0);
    EXPECT_GT(l.estimate.threadScratch, 0);
}

// The solver starts its workers before it asks for its storage: an allocation refused
// during oneTBB's first start in a process leaves every later parallel loop waiting
// forever, so that start must not come after the storage has taken what the system had.
// In a fresh process: a spot whose storage the system refuses, then a parallel loop whose
// next allocation is refused, then another loop, which ends.
TEST(PostflopSolverBuildDeathTest, WorkersStartBeforeTheStorage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(30);  // a loop that waits forever ends the check here
            const auto refused = PostflopSolver::create(hugeSpot(), 1e15);
            if (refused.ok() || refused.error().kind != SolverError::Kind::config) std::_Exit(2);
            std::atomic<int> sum{0};
            refuseNextHere = true;
            try {
                parallelLoop(64, [&](std::int64_t k) { sum += static_cast<int>(k); });
            } catch (const std::bad_alloc&) {
            }
            refuseNextHere = false;
            parallelLoop(64, [&](std::int64_t k) { sum += static_cast<int>(k); });
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

namespace {

// oneTBB starts once per process and cannot recover from an allocation refused during
// that start, and each worker thread allocates once when it first runs. Both happen
// here, before any refusal: the machine's threads all meet in one loop.
void startEveryWorker() {
    const int threads = PostflopSolver::hardwareThreads();
    tbb::task_arena arena(threads);
    std::atomic<int> arrived{0};
    arena.execute([&] {
        tbb::parallel_for(0, threads, 1, [&](int) {
            ++arrived;
            while (arrived.load() < threads) std::this_thread::yield();
        });
    });
}

}  // namespace

// Every allocation after the storage (tables, arenas, worker scratch) may be refused:
// each refusal gives the memory sentence and keeps nothing (the leak checker watches);
// a solve's first slice, measurement included, allocates nothing.
TEST(PostflopSolverBuild, EveryRefusalAfterTheStorageGivesTheSentence) {
    startEveryWorker();
    const SolverSpot spot = spotOn("Td9d6h", "QQ,JTs,A5s", "TT,98s,AdKd");
    // A refusal while the layout is worked out cannot name the estimate yet.
    const std::string prefix = "This computer did not give ";
    const std::string suffix = " of memory. Use fewer bet sizes or smaller ranges.";
    const std::string sentence = prefix + SolverSize::text(Layout::build(spot)->size.bytes) + suffix;
    int refused = 0;
    bool built = false;
    for (long n = 0; !built && n < 1000000; n = n < 400 ? n + 1 : n + n / 8) {
        allocationsLeft = n;
        auto made = PostflopSolver::create(spot, 1e12);
        allocationsLeft = -1;
        if (!made.ok()) {
            const std::string text = made.error().description();
            EXPECT_EQ(made.error().kind, SolverError::Kind::config);
            EXPECT_TRUE(text == sentence || text == prefix + SolverSize::text(0) + suffix)
                << "refused at allocation " << n << ": " << text;
            refused += text == sentence ? 1 : 0;
            continue;
        }
        built = true;
        SolveOptions o;
        o.target = 0;
        o.maxIterations = 2;
        o.maxSeconds = 1e9;
        o.threads = PostflopSolver::hardwareThreads();
        o.checkEvery = 1;
        allocationsLeft = 0;
        const SolveStatus status = made.value()->solve(o);
        allocationsLeft = -1;
        EXPECT_EQ(status.iterations, 2);
        EXPECT_TRUE(status.exploitability);
    }
    EXPECT_TRUE(built);
    EXPECT_GT(refused, 100);
}

TEST(PostflopSolverBuild, SameSpotSameTables) {
    const SolverSpot spot = spotOn("AsKsQh7d", "QQ,JJ,T9s,65s,A5o", "AK,KQs,98s,22");
    const auto a = test::solver(spot);
    const auto b = test::solver(spot);
    const auto ta = a->tables(), tb = b->tables();
    ASSERT_EQ(ta.tableCount, tb.tableCount);
    for (int p = 0; p < 2; ++p) {
        const size_t n = a->hands()[static_cast<size_t>(p)].size() * static_cast<size_t>(ta.tableCount);
        EXPECT_TRUE(std::equal(ta.order[p], ta.order[p] + n, tb.order[p]));
        EXPECT_TRUE(std::equal(ta.rank[p], ta.rank[p] + n, tb.rank[p]));
        EXPECT_TRUE(std::equal(ta.count[p], ta.count[p] + ta.tableCount, tb.count[p]));
    }
}

TEST(PostflopSolverValues, StackZeroFlopValueIsTheEquity) {
    SolverSpot spot = spotOn("Jd7c2h", "TT,AJs,KQo,65s", "JJ,QTs,A7o,43s,22");
    spot.tree.stack = 0;
    const auto s = test::solver(spot);
    ASSERT_TRUE(s);
    EquityRequest request;
    request.ranges = {spot.oop, spot.ip};
    request.board = spot.board;
    request.mode = EquityMode::exact;
    const auto equity = Equity::run(request);
    ASSERT_TRUE(equity.ok());
    EXPECT_NEAR(s->rootValue(0, WalkMode::average) / spot.tree.pot, equity->players[0].equity, 1e-5);
    EXPECT_NEAR(s->rootValue(1, WalkMode::average) / spot.tree.pot, equity->players[1].equity, 1e-5);
    EXPECT_EQ(s->exploitability(), 0);
}
