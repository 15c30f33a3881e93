// Discounted CFR: the solve loop, the walk at decision nodes in its three modes,
// exploitability by best response and the average strategy.
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "core/steady_time.hpp"
#include "solver/postflop_solver.hpp"
#include "solver/solver_pool.hpp"
#include "solver/storage16.hpp"

namespace brindmoor {

namespace {

// The strategy of a node from its regrets or strategy sums: each action's positive
// part over the hand's total, or 1/A for every action where the total is 0.
void strategyFrom(const float* source, int A, std::int64_t n, float* sigma, float* total) {
    for (std::int64_t h = 0; h < n; ++h) total[h] = 0;
    for (int a = 0; a < A; ++a) {
        const float* x = source + a * n;
        for (std::int64_t h = 0; h < n; ++h) total[h] += x[h] > 0 ? x[h] : 0.0f;
    }
    const float uniform = 1.0f / static_cast<float>(A);
    for (int a = 0; a < A; ++a) {
        const float* x = source + a * n;
        float* s = sigma + a * n;
        for (std::int64_t h = 0; h < n; ++h) {
            // The divisor is never 0, so the loop runs on vectors without a branch.
            const float positive = x[h] > 0 ? x[h] : 0.0f;
            const float divisor = total[h] > 0 ? total[h] : 1.0f;
            const float share = positive / divisor;
            s[h] = total[h] > 0 ? share : uniform;
        }
    }
}

}  // namespace

std::int64_t PostflopSolver::runoutIndex(int depth, int i1, int i2) const {
    if (depth == 0) return 0;
    if (depth == 1) return i1;
    return static_cast<std::int64_t>(i1) * D_ + i2;
}

void PostflopSolver::nodeValue(int index, int i1, int i2, int p, const float* reach, float* out, WalkMode mode,
                               SolverArena& arena) {
    const SolverNode& node = nodes_[static_cast<size_t>(index)];
    switch (node.kind) {
    case SolverNode::Kind::action: actionValue(node, i1, i2, p, reach, out, mode, arena); return;
    case SolverNode::Kind::chance: chanceValue(node, i1, p, reach, out, mode, arena); return;
    case SolverNode::Kind::fold: foldValue(node, p, reach, out, arena); return;
    case SolverNode::Kind::showdown: showdownValue(node, i1, i2, p, reach, out, arena); return;
    }
}

float* PostflopSolver::storedBlock(bool regrets, std::int64_t block, std::int64_t offset, std::int64_t entries,
                                   SolverArena& arena) {
    if (!compressed_) return (regrets ? regrets_.data() : sums_.data()) + offset;
    float* out = arena.take(entries);
    if (regrets) Storage16::decode(regrets16_.data() + offset, regretScale_[block], out, entries);
    else Storage16::decode(sums16_.data() + offset, sumScale_[block], out, entries);
    return out;
}

void PostflopSolver::actionValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out,
                                 WalkMode mode, SolverArena& arena) {
    ArenaMark mark(arena);
    const int A = node.childCount;
    const int actor = node.player;
    const std::int64_t nAct = n_[static_cast<size_t>(actor)];
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t r = runoutIndex(node.depth, i1, i2);
    const std::int64_t block = node.block + r;
    const std::int64_t offset = node.storage + r * A * nAct;
    const std::int64_t entries = A * nAct;
    const std::int32_t* kid = kids_.data() + node.firstChild;

    if (actor == p) {
        float* rows = arena.take(A * nP);
        for (int a = 0; a < A; ++a) nodeValue(kid[a], i1, i2, p, reach, rows + a * nP, mode, arena);
        if (mode == WalkMode::bestResponse) {
            for (std::int64_t h = 0; h < nP; ++h) out[h] = rows[h];
            for (int a = 1; a < A; ++a) {
                const float* row = rows + a * nP;
                for (std::int64_t h = 0; h < nP; ++h) out[h] = row[h] >= out[h] ? row[h] : out[h];
            }
            return;
        }
        float* sigma = arena.take(entries);
        float* total = arena.take(nP);
        const bool train = mode == WalkMode::train;
        float* source = storedBlock(train, block, offset, entries, arena);
        strategyFrom(source, A, nP, sigma, total);
        for (std::int64_t h = 0; h < nP; ++h) out[h] = 0;
        for (int a = 0; a < A; ++a) {
            const float* s = sigma + a * nP;
            const float* row = rows + a * nP;
            for (std::int64_t h = 0; h < nP; ++h) out[h] += s[h] * row[h];
        }
        if (!train) return;
        const float pos = posDiscount_, neg = negDiscount_;
        for (int a = 0; a < A; ++a) {
            float* x = source + a * nP;
            const float* row = rows + a * nP;
            for (std::int64_t h = 0; h < nP; ++h) {
                const float d = x[h] > 0 ? pos : neg;
                x[h] = (d * x[h] + row[h]) - out[h];
            }
        }
        if (compressed_) regretScale_[block] = Storage16::encode(source, regrets16_.data() + offset, entries);
        return;
    }

    float* sigma = arena.take(entries);
    float* total = arena.take(nAct);
    const bool train = mode == WalkMode::train;
    float* source = storedBlock(train, block, offset, entries, arena);
    strategyFrom(source, A, nAct, sigma, total);
    if (train) {
        float* sums = storedBlock(false, block, offset, entries, arena);
        const float discount = sumDiscount_;
        for (int a = 0; a < A; ++a) {
            float* s = sums + a * nAct;
            const float* sg = sigma + a * nAct;
            for (std::int64_t h = 0; h < nAct; ++h) s[h] = reach[h] * sg[h] + s[h] * discount;
        }
        if (compressed_)
            sumScale_[block] = Storage16::encodeDithered(sums, sums16_.data() + offset, entries, block, iterations_);
    }
    float* childReach = arena.take(nAct);
    float* childValue = arena.take(nP);
    for (std::int64_t h = 0; h < nP; ++h) out[h] = 0;
    for (int a = 0; a < A; ++a) {
        const float* sg = sigma + a * nAct;
        for (std::int64_t h = 0; h < nAct; ++h) childReach[h] = reach[h] * sg[h];
        nodeValue(kid[a], i1, i2, p, childReach, childValue, mode, arena);
        for (std::int64_t h = 0; h < nP; ++h) out[h] += childValue[h];
    }
}

void PostflopSolver::averageShares(const SolverNode& node, std::int64_t runout, float* out, SolverArena& arena) {
    ArenaMark mark(arena);
    const int A = node.childCount;
    const std::int64_t n = n_[node.player];
    const std::int64_t entries = A * n;
    const std::int64_t offset = node.storage + runout * entries;
    const float* source = storedBlock(false, node.block + runout, offset, entries, arena);
    float* total = arena.take(n);
    strategyFrom(source, A, n, out, total);
}

void PostflopSolver::setDiscounts() {
    const double t = static_cast<double>(iterations_);
    const double x = std::pow(t - 1, 1.5);
    posDiscount_ = static_cast<float>(x / (x + 1));
    negDiscount_ = 0.5f;
    sumDiscount_ = static_cast<float>(((t - 1) / t) * ((t - 1) / t));
}

void PostflopSolver::advance() {
    ++iterations_;
    setDiscounts();
    SolverArena& main = arenas_[static_cast<size_t>(D_)];
    ArenaMark mark(main);
    float* scratch = main.take(std::max(n_[0], n_[1]));
    for (int p = 0; p < 2; ++p)
        nodeValue(0, -1, -1, p, weight_[static_cast<size_t>(1 - p)].data(), scratch, WalkMode::train, main);
}

double PostflopSolver::rootValue(int player, WalkMode mode) {
    // Only the read-only modes have a root value; training would change the storage.
    if (mode == WalkMode::train || (player != 0 && player != 1)) return std::numeric_limits<double>::quiet_NaN();
    SolverArena& main = arenas_[static_cast<size_t>(D_)];
    std::vector<float> value(static_cast<size_t>(n_[static_cast<size_t>(player)]));
    nodeValue(0, -1, -1, player, weight_[static_cast<size_t>(1 - player)].data(), value.data(), mode, main);
    double sum = 0;
    const auto& w = weight_[static_cast<size_t>(player)];
    for (size_t h = 0; h < value.size(); ++h) sum += static_cast<double>(value[h]) * static_cast<double>(w[h]);
    return spot_.tree.pot * 0.5 + sum / pairWeight_;
}

int PostflopSolver::hardwareThreads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

std::optional<double> PostflopSolver::exploitability(const CancelToken* cancel) {
    if (cancelled(cancel)) return std::nullopt;
    measureCancel_ = cancel;
    const double e = exploitability();
    measureCancel_ = nullptr;
    if (cancelled(cancel)) return std::nullopt;
    return e;
}

double PostflopSolver::exploitability() {
    const double br0 = rootValue(0, WalkMode::bestResponse);
    const double br1 = rootValue(1, WalkMode::bestResponse);
    const double base = spot_.tree.rake > 0 ? rootValue(0, WalkMode::average) + rootValue(1, WalkMode::average)
                                            : spot_.tree.pot;
    const double gain = br0 + br1 - base;
    if (!(gain > 0)) return 0;
    return gain * 0.5 / spot_.tree.pot;
}

SolveStatus PostflopSolver::solve(const SolveOptions& options, const std::shared_ptr<CancelToken>& cancel,
                                  const std::function<void(const SolveStatus&)>& progress) {
    // More workers than the machine has threads would only cost scratch memory.
    const int threads = std::clamp(options.threads, 1, hardwareThreads());
    parallel_ = threads >= 2 && need_ > 0;
    if (threads >= 2 && (!pool_ || pool_->threads != threads)) pool_ = std::make_unique<Pool>(threads);
    const std::int64_t start = steadyNanoseconds();
    SolveStatus status;
    bool measuredLast = false;
    const int every = std::max(options.checkEvery, 1);
    while (true) {
        if (cancelled(cancel.get())) {
            status.reason = "stopped";
        } else if (iterations_ >= options.maxIterations) {
            status.reason = "iterations";
        } else if (secondsSince(start) >= options.maxSeconds) {
            status.reason = "time";
        }
        if (!status.reason.empty()) break;

        advance();
        measuredLast = false;
        if (iterations_ % every == 0) {
            // A stop during the measurement abandons it: no figure, and the loop ends.
            const std::optional<double> measured = exploitability(cancel.get());
            if (!measured) continue;
            const double e = *measured;
            status.exploitability = e;
            if (progress) progress({iterations_, e, secondsSince(start), false, ""});
            if (e <= options.target) {
                status.reason = "target";
                break;
            }
            measuredLast = true;
        }
    }
    if (status.reason != "target" && !measuredLast && iterations_ > 0 && options.finalCheck) {
        if (const auto e = exploitability(cancel.get())) status.exploitability = e;
    }
    status.iterations = iterations_;
    status.seconds = secondsSince(start);
    status.finished = true;
    if (progress) progress(status);
    return status;
}

}  // namespace brindmoor
