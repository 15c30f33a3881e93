#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "solver/storage16.hpp"
#include "solver_fixtures.hpp"

using namespace brindmoor;
using test::cards;
using test::sizes;

namespace {

// Board AsKsQh7d2c: OOP holds 33, IP the nuts (JT) or air (65). OOP cannot bet, IP
// can only shove the pot; the bet cap is 1.
SolverSpot polarisedRiver() {
    SolverSpot s;
    s.board = cards("AsKsQh7d2c");
    s.oop = test::rangeText("33");
    s.ip = test::rangeText("JT,65");
    s.tree = SolverTreeConfig(sizes("a"), sizes("none"));
    s.tree.pot = 10;
    s.tree.stack = 10;
    s.tree.maxBets = 1;
    for (int street = 0; street < 3; ++street) s.tree.bets[0][static_cast<size_t>(street)] = {};
    return s;
}

SolveOptions run(int iterations, int threads = 1) {
    SolveOptions o;
    o.target = 0;
    o.maxIterations = iterations;
    o.maxSeconds = 1e9;
    o.threads = threads;
    o.checkEvery = 1000000;
    return o;
}

// The reach-weighted share of a player's hands of the given cell that take action a.
double share(PostflopSolver& s, const SolverPath& path, const std::string& cellName, int action) {
    const auto v = s.view(path).value();
    double taken = 0, all = 0;
    for (size_t h = 0; h < s.hands()[static_cast<size_t>(v.player)].size(); ++h) {
        const int combo = s.hands()[static_cast<size_t>(v.player)][h];
        if (Grid::name(Combos::cellOf[static_cast<size_t>(combo)]) != cellName) continue;
        const double r = v.reach[static_cast<size_t>(v.player)][h];
        taken += r * v.strategy[static_cast<size_t>(action)][h];
        all += r;
    }
    return taken / all;
}

// A small flop spot that goes through every kind of node, with fan-out.
SolverSpot smallFlop(std::optional<bool> compress) {
    SolverSpot s;
    s.board = cards("Td9d6h");
    s.oop = test::rangeText("QQ,JTs,A5s,KdQd");
    s.ip = test::rangeText("TT,98s,AdKd,65s");
    s.tree = SolverTreeConfig(sizes("a"), sizes("none"));
    s.tree.bets[0][0] = sizes("50,a");
    s.tree.raises[1][0] = sizes("a");
    s.tree.pot = 10;
    s.tree.stack = 20;
    s.tree.rake = 0.05;
    s.tree.rakeCap = 1;
    s.compress = compress;
    return s;
}

template <class T>
bool sameBytes(const T* a, const T* b, std::int64_t n) {
    return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(T)) == 0;
}

void expectSameStorage(const PostflopSolver& a, const PostflopSolver& b) {
    ASSERT_EQ(a.compressed(), b.compressed());
    if (a.compressed()) {
        EXPECT_TRUE(sameBytes(a.regrets16(), b.regrets16(), a.slots()));
        EXPECT_TRUE(sameBytes(a.sums16(), b.sums16(), a.slots()));
        EXPECT_TRUE(sameBytes(a.regretScales(), b.regretScales(), a.blocks()));
        EXPECT_TRUE(sameBytes(a.sumScales(), b.sumScales(), a.blocks()));
    } else {
        EXPECT_TRUE(sameBytes(a.regrets(), b.regrets(), a.slots()));
        EXPECT_TRUE(sameBytes(a.sums(), b.sums(), a.slots()));
    }
}

}  // namespace

TEST(DiscountedCfr, PolarisedRiverGame) {
    const auto s = test::solver(polarisedRiver());
    ASSERT_TRUE(s);
    const auto status = s->solve(run(300));
    EXPECT_EQ(status.iterations, 300);
    EXPECT_EQ(status.reason, "iterations");
    EXPECT_NEAR(s->rootValue(0, WalkMode::average), 2.5, 0.01);
    EXPECT_NEAR(s->rootValue(1, WalkMode::average), 7.5, 0.01);
    // Root: OOP checks; IP: check or all-in.
    EXPECT_NEAR(share(*s, {SolverStep::action(0)}, "65o", 1) * 0 + share(*s, {SolverStep::action(0)}, "65s", 1), 0.5,
                0.02);
    EXPECT_NEAR(share(*s, {SolverStep::action(0)}, "65o", 1), 0.5, 0.02);
    EXPECT_NEAR(share(*s, {SolverStep::action(0)}, "JTo", 1), 1.0, 1e-3);
    EXPECT_NEAR(share(*s, {SolverStep::action(0)}, "JTs", 1), 1.0, 1e-3);
    // Facing the shove, OOP calls half the time.
    EXPECT_NEAR(share(*s, {SolverStep::action(0), SolverStep::action(1)}, "33", 1), 0.5, 0.02);
    EXPECT_LE(s->exploitability(), 0.001);
}

TEST(DiscountedCfr, StopReasonsAndMeasurements) {
    const auto s = test::solver(polarisedRiver());
    const auto token = std::make_shared<CancelToken>();
    token->set();
    SolveOptions o = run(10);
    auto status = s->solve(o, token);
    EXPECT_EQ(status.reason, "stopped");
    EXPECT_EQ(status.iterations, 0);
    EXPECT_TRUE(status.finished);
    EXPECT_FALSE(status.exploitability);

    o.maxSeconds = 0;
    status = s->solve(o);
    EXPECT_EQ(status.reason, "time");
    EXPECT_EQ(status.iterations, 0);

    // "stopped" before "iterations" before "time".
    o.maxIterations = 0;
    EXPECT_EQ(s->solve(o, token).reason, "stopped");
    EXPECT_EQ(s->solve(o).reason, "iterations");

    // checkEvery 0 or below measures after every iteration; progress sees each.
    o = run(3);
    o.checkEvery = 0;
    std::vector<SolveStatus> reports;
    status = s->solve(o, nullptr, [&](const SolveStatus& st) { reports.push_back(st); });
    ASSERT_EQ(reports.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[static_cast<size_t>(i)].iterations, i + 1);
        EXPECT_FALSE(reports[static_cast<size_t>(i)].finished);
        EXPECT_EQ(reports[static_cast<size_t>(i)].reason, "");
        EXPECT_TRUE(reports[static_cast<size_t>(i)].exploitability);
    }
    EXPECT_TRUE(reports[3].finished);
    EXPECT_EQ(status.reason, "iterations");
    EXPECT_EQ(status.exploitability, reports[2].exploitability);

    // At the cap: returns at once without a measurement, or with one under finalCheck.
    o.checkEvery = -5;
    status = s->solve(o);
    EXPECT_EQ(status.reason, "iterations");
    EXPECT_FALSE(status.exploitability);
    o.finalCheck = true;
    status = s->solve(o);
    EXPECT_TRUE(status.exploitability);
    EXPECT_EQ(status.iterations, 3);

    // A reached target stops with its measurement and no extra one.
    o = run(1000);
    o.checkEvery = 7;
    o.target = 0.2;
    o.finalCheck = true;
    int measured = 0;
    status = s->solve(o, nullptr, [&](const SolveStatus& st) { measured += st.finished ? 0 : 1; });
    EXPECT_EQ(status.reason, "target");
    EXPECT_EQ(status.iterations % 7, 0);
    EXPECT_EQ(measured, 1);
    EXPECT_LE(*status.exploitability, 0.2);

    // A call that measures nothing reports nothing, even after one that did.
    o = run(status.iterations + 2);
    EXPECT_FALSE(s->solve(o).exploitability);
}

TEST(DiscountedCfr, DiscountsPerIteration) {
    const auto s = test::solver(polarisedRiver());
    const std::tuple<int, float, float> cases[] = {{1, 0.0f, 0.0f}, {2, 0.5f, 0.25f}, {3, 0.7388f, 0.4444f}};
    for (auto [t, pos, sum] : cases) {
        s->solve(run(t));
        EXPECT_NEAR(s->posDiscount(), pos, 1e-4) << t;
        EXPECT_NEAR(s->sumDiscount(), sum, 1e-4) << t;
        EXPECT_EQ(s->negDiscount(), 0.5f);
    }
}

TEST(DiscountedCfr, FirstIterationUpdates) {
    const auto s = test::solver(polarisedRiver());
    // Before any iteration every strategy is uniform.
    const auto before = s->view({SolverStep::action(0)}).value();
    for (const auto& row : before.strategy)
        for (float x : row) EXPECT_EQ(x, 0.5f);
    s->solve(run(1));
    // IP's node after OOP's check: in iteration 1 its sums become reach x sigma with
    // sigma uniform (regrets all 0), so the average is still 1/2 and each sum is w/2.
    const SolverNode& ipNode = s->nodes()[static_cast<size_t>(s->tree().children()[static_cast<size_t>(s->nodes()[0].firstChild)])];
    const std::int64_t n = static_cast<std::int64_t>(s->hands()[1].size());
    for (std::int64_t h = 0; h < n; ++h) {
        EXPECT_EQ(s->sums()[ipNode.storage + h], 0.5f);
        EXPECT_EQ(s->sums()[ipNode.storage + n + h], 0.5f);
    }
    // Regrets after one iteration are the action values less the node value; a second
    // iteration halves a negative regret and scales a positive one by posDiscount (0.5).
    std::vector<float> first(s->regrets(), s->regrets() + s->slots());
    s->solve(run(2));
    bool sawNegative = false, sawPositive = false;
    for (std::int64_t i = 0; i < s->slots(); ++i) {
        sawNegative |= first[static_cast<size_t>(i)] < 0;
        sawPositive |= first[static_cast<size_t>(i)] > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(DiscountedCfr, ExploitabilityOfStackZeroIsZero) {
    SolverSpot s = polarisedRiver();
    s.tree.stack = 0;
    const auto solver = test::solver(s);
    EXPECT_EQ(solver->exploitability(), 0);
    EXPECT_NEAR(solver->rootValue(0, WalkMode::average) + solver->rootValue(1, WalkMode::average), 10, 1e-5);
    EXPECT_TRUE(std::isnan(solver->rootValue(0, WalkMode::train)));
    EXPECT_TRUE(std::isnan(solver->rootValue(2, WalkMode::average)));
    EXPECT_EQ(solver->iterations(), 0);
}

TEST(Storage16Codec, BlocksScalesAndNoise) {
    std::vector<float> block{0, 0, 0};
    std::vector<std::int16_t> out(3, 7);
    EXPECT_EQ(Storage16::encode(block.data(), out.data(), 3), 0.0f);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0}));
    std::vector<float> decoded(3, 9);
    Storage16::decode(out.data(), 0, decoded.data(), 3);
    EXPECT_EQ(decoded, (std::vector<float>{0, 0, 0}));

    block = {1.5f, -3.0f, 0.75f};
    const float scale = Storage16::encode(block.data(), out.data(), 3);
    EXPECT_EQ(out[1], -32766);
    EXPECT_EQ(out[0], 16383);
    Storage16::decode(out.data(), scale, decoded.data(), 3);
    EXPECT_NEAR(decoded[1], -3.0f, 1e-6);
    EXPECT_NEAR(decoded[0], 1.5f, 3.0 / 32766);

    // NaN, infinity and a scale that overflows store zeros; NaN is not skipped over.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto bad : {std::vector<float>{1, nan, 2}, std::vector<float>{nan, 1, 2}, std::vector<float>{1, -inf, 2},
                     std::vector<float>{1e-45f, 0, 0}}) {
        out.assign(3, 5);
        EXPECT_EQ(Storage16::encode(bad.data(), out.data(), 3), 0.0f);
        EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 0}));
    }
    EXPECT_TRUE(std::isnan(Storage16::maxMagnitude(std::vector<float>{1, nan, 2}.data(), 3)));
    EXPECT_EQ(Storage16::maxMagnitude(std::vector<float>{1, -4, 2}.data(), 3), 4.0f);

    // The dither never moves the largest entry off +-32766.
    std::vector<float> sums(5000);
    for (size_t i = 0; i < sums.size(); ++i) sums[i] = static_cast<float>(i % 97) * 0.01f;
    std::vector<std::int16_t> sums16(sums.size());
    const float sumScale = Storage16::encodeDithered(sums.data(), sums16.data(), 5000, 12, 3);
    EXPECT_NEAR(sumScale, 0.96f / 32766, 1e-9);
    EXPECT_EQ(*std::max_element(sums16.begin(), sums16.end()), 32766);

    // The noise table from its four starting words.
    const auto& noise = Storage16::noise();
    std::uint64_t st[4] = {0x09F1FD9D03F0A9B4ULL, 0x553274161BBF8475ULL, 0x5D5BCA4696B343B3ULL, 0x70D29B6C7D22528DULL};
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t x = ((st[1] * 5) << 7 | (st[1] * 5) >> 57) * 9;
        const std::uint64_t t = st[1] << 17;
        st[2] ^= st[0];
        st[3] ^= st[1];
        st[1] ^= st[2];
        st[0] ^= st[3];
        st[2] ^= t;
        st[3] = st[3] << 45 | st[3] >> 19;
        EXPECT_EQ(noise[static_cast<size_t>(i)],
                  static_cast<float>(static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5) * 0.998f);
    }
    for (float x : noise) {
        EXPECT_GE(x, -0.499f);
        EXPECT_LT(x, 0.499f);
    }
}

TEST(DiscountedCfrThreads, SameStorageWithOneOrEightThreadsAndAnySplit) {
    for (std::optional<bool> compress : {std::optional<bool>(false), std::optional<bool>(true)}) {
        SCOPED_TRACE(*compress ? "16-bit" : "32-bit");
        const auto one = test::solver(smallFlop(compress));
        const auto eight = test::solver(smallFlop(compress));
        const auto split = test::solver(smallFlop(compress));
        ASSERT_TRUE(one && eight && split);
        one->solve(run(20, 1));
        eight->solve(run(20, 8));
        for (int k = 1; k <= 4; ++k) split->solve(run(5 * k, 8));
        expectSameStorage(*one, *eight);
        expectSameStorage(*one, *split);
        EXPECT_EQ(one->exploitability(), eight->exploitability());
        EXPECT_EQ(one->rootValue(0, WalkMode::average), split->rootValue(0, WalkMode::average));
    }
}

TEST(DiscountedCfrThreads, ThreadCountClampedToTheMachine) {
    EXPECT_GE(PostflopSolver::hardwareThreads(), 1);
    // Far more workers than the machine has, on a river and on a flop: the same storage
    // as one thread, and no scratch by the square of the count.
    for (const SolverSpot& spot : {polarisedRiver(), smallFlop(true)}) {
        const auto one = test::solver(spot);
        const auto many = test::solver(spot);
        const auto none = test::solver(spot);
        one->solve(run(3, 1));
        many->solve(run(3, std::numeric_limits<int>::max()));
        none->solve(run(3, -7));
        expectSameStorage(*one, *many);
        expectSameStorage(*one, *none);
    }
}

TEST(DiscountedCfr, StopAbandonsTheMeasurement) {
    const auto s = test::solver(smallFlop(false));
    const auto token = std::make_shared<CancelToken>();
    EXPECT_EQ(s->exploitability(token.get()), s->exploitability());
    // The progress report of a measurement sets the flag: the call stops there.
    SolveOptions o = run(6);
    o.checkEvery = 2;
    auto status = s->solve(o, token, [&](const SolveStatus& st) {
        if (!st.finished) token->set();
    });
    EXPECT_EQ(status.reason, "stopped");
    EXPECT_EQ(status.iterations, 2);
    ASSERT_TRUE(status.exploitability);
    // With the flag set a measurement gives no figure, and a stopped call's final
    // measurement reports none.
    EXPECT_FALSE(s->exploitability(token.get()));
    o.finalCheck = true;
    o.checkEvery = 1000;
    status = s->solve(o, token);
    EXPECT_EQ(status.reason, "stopped");
    EXPECT_FALSE(status.exploitability);
    // Without a token or with a clear one the measurement is the plain one.
    EXPECT_EQ(s->exploitability(nullptr), s->exploitability());
}

// The last street is walked by levels (its showdowns merged once for all leaves, its
// folds valued together); node by node it must come out bit for bit the same, in every
// mode, with rake (ties) and more leaves than one merge takes.
TEST(DiscountedCfr, LastStreetByLevelsMatchesNodeByNode) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "16-bit" : "32-bit");
        SolverSpot spot;
        spot.board = cards("Td9d6hQc");
        std::mt19937 rng(11);
        spot.oop = test::randomRange(rng, 60, spot.board);
        spot.ip = test::randomRange(rng, 70, spot.board);
        spot.oop.weights[static_cast<size_t>(Combos::index(cards("Ah")[0], cards("Kh")[0]))] = 0.5;
        spot.ip.weights[static_cast<size_t>(Combos::index(cards("Ah")[0], cards("Kh")[0]))] = 0.7;
        spot.tree = SolverTreeConfig(sizes("50,a"), sizes("a"));
        for (auto& bets : spot.tree.bets) bets[2] = sizes("33,75,a");
        spot.tree.pot = 10;
        spot.tree.stack = 60;
        spot.tree.rake = 0.05;
        spot.tree.rakeCap = 3;
        spot.compress = compress;
        const auto levels = test::solver(spot);
        const auto nodeByNode = test::solver(spot);
        levels->solve(run(3));
        nodeByNode->solve(run(3));
        const auto& nodes = levels->nodes();
        const auto& kids = levels->tree().children();
        int roots = 0;
        test::TestArena sa, sb;
        for (size_t c = 0; c < nodes.size() && roots < 4; ++c) {
            if (nodes[c].kind != SolverNode::Kind::chance) continue;
            const int root = kids[static_cast<size_t>(nodes[c].firstChild)];
            ++roots;
            // More showdowns than one merge takes at once.
            int showdowns = 0;
            std::vector<int> stack{root};
            while (!stack.empty()) {
                const SolverNode& n = nodes[static_cast<size_t>(stack.back())];
                stack.pop_back();
                showdowns += n.kind == SolverNode::Kind::showdown ? 1 : 0;
                for (int k = 0; k < n.childCount; ++k) stack.push_back(kids[static_cast<size_t>(n.firstChild + k)]);
            }
            if (roots == 1) {
                EXPECT_GT(showdowns, 8);
            }
            for (int i1 : {0, 40}) {
                for (int p = 0; p < 2; ++p)
                    for (WalkMode mode : {WalkMode::train, WalkMode::bestResponse, WalkMode::average}) {
                        const size_t nO = levels->hands()[static_cast<size_t>(1 - p)].size();
                        const size_t nP = levels->hands()[static_cast<size_t>(p)].size();
                        std::vector<float> reach(nO);
                        std::uniform_real_distribution<float> u(0, 1);
                        for (auto& r : reach) r = u(rng) < 0.2f ? 0.0f : u(rng);
                        std::vector<float> a(nP, 9), b(nP, 7);
                        levels->nodeValue(root, i1, -1, p, reach.data(), a.data(), mode, sa.arena);
                        nodeByNode->actionValue(nodes[static_cast<size_t>(root)], i1, -1, p, reach.data(), b.data(),
                                                mode, sb.arena);
                        ASSERT_EQ(std::memcmp(a.data(), b.data(), nP * sizeof(float)), 0)
                            << "root " << root << " card " << i1 << " player " << p;
                        EXPECT_EQ(sa.arena.used, 0);
                    }
            }
        }
        EXPECT_GE(roots, 3);
        expectSameStorage(*levels, *nodeByNode);
    }
}

// The fan-outs under the race detector: a small flop spot, a few iterations.
TEST(DiscountedCfrConcurrency, FanOutsMatchOneThread) {
    SolverSpot spot = smallFlop(true);
    spot.oop = test::rangeText("QQ,A5s");
    spot.ip = test::rangeText("98s,AdKd");
    const auto one = test::solver(spot);
    const auto eight = test::solver(spot);
    one->solve(run(2, 1));
    eight->solve(run(2, 8));
    expectSameStorage(*one, *eight);
    EXPECT_EQ(one->exploitability(), eight->exploitability());
}

namespace {

// The positive parts over their total, or 1/A; in action order, as the solver does.
std::vector<std::vector<float>> regretMatch(const float* x, int A, size_t n) {
    std::vector<std::vector<float>> sigma(static_cast<size_t>(A), std::vector<float>(n));
    for (size_t h = 0; h < n; ++h) {
        float total = 0;
        for (int a = 0; a < A; ++a) total += std::max(x[static_cast<size_t>(a) * n + h], 0.0f);
        for (int a = 0; a < A; ++a)
            sigma[static_cast<size_t>(a)][h] =
                total > 0 ? std::max(x[static_cast<size_t>(a) * n + h], 0.0f) / total : 1.0f / static_cast<float>(A);
    }
    return sigma;
}

}  // namespace

TEST(DiscountedCfr, RegretAndSumUpdatesOfOneIteration) {
    // River, pot 10, stack 10: OOP checks or shoves; IP checks behind, or folds or
    // calls the shove. Nodes: 0 OOP, 1 IP after the check, 2 showdown, 3 IP facing
    // the shove, 4 fold, 5 showdown.
    SolverSpot spot;
    spot.board = cards("Ks9h5d3c2s");
    spot.oop = test::rangeText("AA,QQ,T9s,64s");
    spot.ip = test::rangeText("KQ,JJ,A5s,44");
    spot.tree = SolverTreeConfig(sizes("a"), sizes("none"));
    spot.tree.bets[1] = {{}, {}, {}};
    spot.tree.stack = 10;
    const auto s = test::solver(spot);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->nodes().size(), 6u);
    s->solve(run(2));

    const size_t n0 = s->hands()[0].size(), n1 = s->hands()[1].size();
    const SolverNode& root = s->nodes()[0];
    const SolverNode& facing = s->nodes()[3];
    const std::vector<float> r2(s->regrets() + root.storage, s->regrets() + root.storage + 2 * n0);
    const std::vector<float> ipRegrets(s->regrets() + facing.storage, s->regrets() + facing.storage + 2 * n1);
    const std::vector<float> ipSums(s->sums() + facing.storage, s->sums() + facing.storage + 2 * n1);

    // Iteration 3, OOP's pass: the action values against IP's current strategy.
    test::TestArena scratch;
    std::vector<float> ipWeight(n1), foldReach(n1), callReach(n1);
    for (size_t h = 0; h < n1; ++h)
        ipWeight[h] = static_cast<float>(spot.ip.weights[static_cast<size_t>(s->hands()[1][h])]);
    const auto ipSigma = regretMatch(ipRegrets.data(), 2, n1);
    for (size_t h = 0; h < n1; ++h) {
        foldReach[h] = ipWeight[h] * ipSigma[0][h];
        callReach[h] = ipWeight[h] * ipSigma[1][h];
    }
    std::vector<float> checkRow(n0), foldRow(n0), callRow(n0);
    s->nodeValue(2, -1, -1, 0, ipWeight.data(), checkRow.data(), WalkMode::average, scratch.arena);
    s->nodeValue(4, -1, -1, 0, foldReach.data(), foldRow.data(), WalkMode::average, scratch.arena);
    s->nodeValue(5, -1, -1, 0, callReach.data(), callRow.data(), WalkMode::average, scratch.arena);

    const auto oopSigma = regretMatch(r2.data(), 2, n0);
    std::vector<float> expected(2 * n0);
    const double x15 = std::pow(2.0, 1.5);  // iteration 3: x / (x + 1) with x = (3 - 1)^1.5
    const float pos = static_cast<float>(x15 / (x15 + 1)), neg = 0.5f;
    for (size_t h = 0; h < n0; ++h) {
        const float rows[2] = {checkRow[h], foldRow[h] + callRow[h]};
        const float out = oopSigma[0][h] * rows[0] + oopSigma[1][h] * rows[1];
        for (size_t a = 0; a < 2; ++a) {
            const float x = r2[a * n0 + h];
            expected[a * n0 + h] = ((x > 0 ? pos : neg) * x + rows[a]) - out;
        }
    }
    s->solve(run(3));
    bool sawPositive = false, sawNegative = false;
    for (size_t i = 0; i < 2 * n0; ++i) {
        EXPECT_NEAR(s->regrets()[root.storage + static_cast<std::int64_t>(i)], expected[i],
                    1e-5 * (std::fabs(expected[i]) + 10))
            << i;
        sawPositive |= r2[i] > 0;
        sawNegative |= r2[i] < 0;
    }
    EXPECT_TRUE(sawPositive && sawNegative);

    // In OOP's pass IP is the opponent: its sums take IP's own reach (its weights,
    // no IP action before this node) times its current strategy.
    for (size_t a = 0; a < 2; ++a)
        for (size_t h = 0; h < n1; ++h) {
            const float want = ipWeight[h] * ipSigma[a][h] + ipSums[a * n1 + h] * (4.0f / 9.0f);
            EXPECT_NEAR(s->sums()[facing.storage + static_cast<std::int64_t>(a * n1 + h)], want, 1e-5f * (want + 1));
        }
}
