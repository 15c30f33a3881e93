// Discounted CFR: the solve loop, the walk at decision nodes in its three modes,
// exploitability by best response and the average strategy.
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <type_traits>

#include "core/steady_time.hpp"
#include "solver/postflop_solver.hpp"
#include "solver/solver_pool.hpp"
#include "solver/storage16.hpp"

namespace brindmoor {

namespace {

// A node's stored block at one runout as the kernels read it: 32-bit values, or 16-bit
// values times the block's scale (a scale of 0 gives zeros, since such a block holds
// only zeros).
struct Wide {
    const float* x;
    float at(std::int64_t i) const { return x[i]; }
};
struct Narrow {
    const std::int16_t* q;
    float scale;
    float at(std::int64_t i) const { return static_cast<float>(q[i]) * scale; }
};

inline float positive(float x) { return x > 0 ? x : 0.0f; }

// The kernels below run over the hands of a block, all actions of a hand in one step,
// so each stored value is read once and nothing is written twice. kA is the number of
// actions when known at compile time (0: the runtime count A).

// Regret matching for one hand, the same rule everywhere: each action's positive part
// over the hand's total (summed in action order), or 1/A where the total is 0.
struct Matching {
    float total, divisor, uniform;

    template <class Src>
    static Matching of(const Src& src, int A, std::int64_t n, std::int64_t h, float uniform) {
        float total = 0;
        for (int a = 0; a < A; ++a) total += positive(src.at(a * n + h));
        // The divisor is never 0, so the loops run on vectors without a branch.
        return {total, total > 0 ? total : 1.0f, uniform};
    }
    float share(float x) const {
        const float s = positive(x) / divisor;
        return total > 0 ? s : uniform;
    }
};

// The strategy of a block into sigma (A x n, action-major).
template <int kA, class Src>
void strategyOf(const Src src, int A_, std::int64_t n, float* __restrict sigma) {
    const int A = kA > 0 ? kA : A_;
    const float uniform = 1.0f / static_cast<float>(A);
#pragma GCC ivdep
    for (std::int64_t h = 0; h < n; ++h) {
        const Matching m = Matching::of(src, A, n, h, uniform);
        for (int a = 0; a < A; ++a) sigma[a * n + h] = m.share(src.at(a * n + h));
    }
}

// Folds a written value into the largest magnitude so far (as bits).
inline void track(std::uint32_t& largest, float y) {
    const std::uint32_t bits = Storage16::magnitudeBits(y);
    largest = bits > largest ? bits : largest;
}

// The traverser's node in training: out = the value under the current strategy, and
// every regret becomes (d x + row) - out, written to `updated` (which may be the
// stored block itself). Returns the largest magnitude written, as bits.
template <int kA, class Src>
std::uint32_t regretUpdate(const Src src, int A_, std::int64_t n, std::int64_t h0, std::int64_t h1,
                           const float* __restrict rows, float pos, float neg, float* __restrict out, float* updated) {
    const int A = kA > 0 ? kA : A_;
    const float uniform = 1.0f / static_cast<float>(A);
    std::uint32_t largest = 0;
#pragma GCC ivdep
    for (std::int64_t h = h0; h < h1; ++h) {
        const Matching m = Matching::of(src, A, n, h, uniform);
        float value = 0;
        for (int a = 0; a < A; ++a) value += m.share(src.at(a * n + h)) * rows[a * n + h];
        out[h] = value;
        for (int a = 0; a < A; ++a) {
            const float x = src.at(a * n + h);
            const float d = x > 0 ? pos : neg;
            const float y = (d * x + rows[a * n + h]) - value;
            updated[a * n + h] = y;
            track(largest, y);
        }
    }
    return largest;
}

// The opponent's node in training: his current strategy from the regrets into sigma,
// and every strategy sum s becomes reach x sigma + s x discount, written to `updated`
// (which may be the stored sums themselves). Returns the largest magnitude written.
template <int kA, class Src>
std::uint32_t sumUpdate(const Src regrets, const Src sums, int A_, std::int64_t n, std::int64_t h0, std::int64_t h1,
                        const float* __restrict reach, float discount, float* __restrict sigma, float* updated) {
    const int A = kA > 0 ? kA : A_;
    const float uniform = 1.0f / static_cast<float>(A);
    std::uint32_t largest = 0;
#pragma GCC ivdep
    for (std::int64_t h = h0; h < h1; ++h) {
        const Matching m = Matching::of(regrets, A, n, h, uniform);
        for (int a = 0; a < A; ++a) {
            const float sg = m.share(regrets.at(a * n + h));
            sigma[a * n + h] = sg;
            const float y = reach[h] * sg + sums.at(a * n + h) * discount;
            updated[a * n + h] = y;
            track(largest, y);
        }
    }
    return largest;
}

// Asks for a block's cache lines ahead of its use. The walk visits a node's runouts in
// storage order (a river node card after card), each after a whole subtree, so the
// next runout's block is fetched while that subtree runs.
inline void prefetchBytes(const void* at, std::int64_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (std::int64_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i, 1, 2);
}

// Runs update(h0, h1) over the hands of a block in runs of 64, asking as it goes for the
// same part of the next runout's block, which follows this one in the storage: rows of
// `bytes` per entry at `next[k]` (those that are not null). Returns the largest
// magnitude any run wrote.
template <class Update>
std::uint32_t aheadInRuns(int A, std::int64_t n, const char* const (&next)[2], std::int64_t bytes,
                          Update&& update) {
    constexpr std::int64_t run = 64;
    std::uint32_t largest = 0;
    for (std::int64_t h0 = 0; h0 < n; h0 += run) {
        const std::int64_t h1 = std::min(n, h0 + run);
        for (const char* at : next) {
            if (at == nullptr) continue;
            for (int a = 0; a < A; ++a) {
                const char* p = at + (a * n + h0) * bytes;
                for (std::int64_t b = 0; b < (h1 - h0) * bytes; b += 64) __builtin_prefetch(p + b, 0, 2);
            }
        }
        const std::uint32_t y = update(h0, h1);
        largest = y > largest ? y : largest;
    }
    return largest;
}

// Calls f with the action count as a compile-time constant where it is small.
template <class F>
decltype(auto) byActions(int A, F&& f) {
    switch (A) {
    case 1: return f(std::integral_constant<int, 1>());
    case 2: return f(std::integral_constant<int, 2>());
    case 3: return f(std::integral_constant<int, 3>());
    case 4: return f(std::integral_constant<int, 4>());
    case 5: return f(std::integral_constant<int, 5>());
    case 6: return f(std::integral_constant<int, 6>());
    default: return f(std::integral_constant<int, 0>());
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
    case SolverNode::Kind::action:
        if (lastStreetNeed_[static_cast<size_t>(index)] >= 0 &&
            arena.capacity - arena.used >= lastStreetNeed_[static_cast<size_t>(index)])
            lastStreetValue(index, i1, i2, p, reach, out, mode, arena);
        else
            actionValue(node, i1, i2, p, reach, out, mode, arena);
        return;
    case SolverNode::Kind::chance: chanceValue(node, i1, p, reach, out, mode, arena); return;
    case SolverNode::Kind::fold: foldValue(node, p, reach, out, arena); return;
    case SolverNode::Kind::showdown: showdownValue(node, i1, i2, p, reach, out, arena); return;
    }
}

PostflopSolver::BlockAt PostflopSolver::blockAt(const SolverNode& node, std::int64_t runout) const {
    const int A = node.childCount;
    const std::int64_t n = n_[node.player];
    return {A, n, A * n, node.block + runout, node.storage + runout * A * n};
}

void PostflopSolver::prefetchBlock(const SolverNode& node, std::int64_t runout, int p, WalkMode mode) {
    const BlockAt b = blockAt(node, runout);
    const std::int64_t entries = b.entries, at = b.offset;
    if (at + entries > slots_) return;
    const bool regretsToo = mode == WalkMode::train;
    const bool sumsToo = node.player != p || mode == WalkMode::average;
    if (compressed_) {
        if (regretsToo) prefetchBytes(regrets16_.data() + at, entries * 2);
        if (sumsToo) prefetchBytes(sums16_.data() + at, entries * 2);
    } else {
        if (regretsToo) prefetchBytes(regrets_.data() + at, entries * 4);
        if (sumsToo) prefetchBytes(sums_.data() + at, entries * 4);
    }
}

void PostflopSolver::prefetchNext(const SolverNode& node, int i1, int i2, int p, WalkMode mode) {
    // Cards are dealt one after another on this thread only in a serial walk; with
    // workers the next card's subtree is most likely another worker's. Training asks for
    // the next block while it updates this one (aheadInRuns).
    if (node.depth == 0 || parallel_ || mode == WalkMode::train) return;
    std::int64_t next = runoutIndex(node.depth, i1, i2) + 1;
    if (node.depth == 2 && i2 + 1 == i1) ++next;
    prefetchBlock(node, next, p, mode);
}

template <class T>
const char* PostflopSolver::ahead(const T* storage, const SolverNode& node, std::int64_t offset,
                                  std::int64_t entries) const {
    if (node.depth == 0 || (parallel_ && node.depth < need_) || offset + 2 * entries > slots_) return nullptr;
    return reinterpret_cast<const char*>(storage + offset + entries);
}

void PostflopSolver::opponentStrategy(const SolverNode& node, std::int64_t r, const float* reach, float* sigma,
                                      WalkMode mode, SolverArena& arena) {
    ArenaMark mark(arena);
    const auto [A, n, entries, block, offset] = blockAt(node, r);
    if (!compressed_) {
        const Wide regrets{regrets_.data() + offset}, sums{sums_.data() + offset};
        if (mode == WalkMode::train) {
            // His current strategy, and his strategy sums in the same pass.
            float* stored = sums_.data() + offset;
            const char* const next[2] = {ahead(regrets_.data(), node, offset, entries),
                                         ahead(sums_.data(), node, offset, entries)};
            byActions(A, [&](auto kA) {
                return aheadInRuns(A, n, next, 4, [&](std::int64_t h0, std::int64_t h1) {
                    return sumUpdate<kA()>(regrets, sums, A, n, h0, h1, reach, sumDiscount_, sigma, stored);
                });
            });
        } else {
            byActions(A, [&](auto kA) { strategyOf<kA()>(sums, A, n, sigma); });
        }
        return;
    }
    const Narrow regrets{regrets16_.data() + offset, regretScale_[block]};
    const Narrow sums{sums16_.data() + offset, sumScale_[block]};
    if (mode != WalkMode::train) {
        byActions(A, [&](auto kA) { strategyOf<kA()>(sums, A, n, sigma); });
        return;
    }
    float* updated = arena.take(entries);
    const char* const next[2] = {ahead(regrets16_.data(), node, offset, entries),
                                 ahead(sums16_.data(), node, offset, entries)};
    const std::uint32_t largest = byActions(A, [&](auto kA) {
        return aheadInRuns(A, n, next, 2, [&](std::int64_t h0, std::int64_t h1) {
            return sumUpdate<kA()>(regrets, sums, A, n, h0, h1, reach, sumDiscount_, sigma, updated);
        });
    });
    sumScale_[block] = Storage16::encodeDitheredWithMax(updated, sums16_.data() + offset, entries,
                                                        Storage16::magnitudeOf(largest), block, iterations_);
}

void PostflopSolver::traverserValue(const SolverNode& node, std::int64_t r, const float* rows, float* out,
                                    WalkMode mode, SolverArena& arena) {
    ArenaMark mark(arena);
    const auto [A, n, entries, block, offset] = blockAt(node, r);
    if (mode == WalkMode::bestResponse) {
        for (std::int64_t h = 0; h < n; ++h) out[h] = rows[h];
        for (int a = 1; a < A; ++a) {
            const float* row = rows + a * n;
            for (std::int64_t h = 0; h < n; ++h) out[h] = row[h] >= out[h] ? row[h] : out[h];
        }
        return;
    }
    if (mode == WalkMode::average) {
        // The value under the strategy of the sums.
        float* sigma = arena.take(entries);
        byActions(A, [&](auto kA) {
            if (compressed_) strategyOf<kA()>(Narrow{sums16_.data() + offset, sumScale_[block]}, A, n, sigma);
            else strategyOf<kA()>(Wide{sums_.data() + offset}, A, n, sigma);
        });
        for (std::int64_t h = 0; h < n; ++h) out[h] = 0;
        for (int a = 0; a < A; ++a) {
            const float* s = sigma + a * n;
            const float* row = rows + a * n;
            for (std::int64_t h = 0; h < n; ++h) out[h] += s[h] * row[h];
        }
        return;
    }
    const float pos = posDiscount_, neg = negDiscount_;
    if (!compressed_) {
        float* stored = regrets_.data() + offset;
        const char* const next[2] = {ahead(regrets_.data(), node, offset, entries), nullptr};
        byActions(A, [&](auto kA) {
            return aheadInRuns(A, n, next, 4, [&](std::int64_t h0, std::int64_t h1) {
                return regretUpdate<kA()>(Wide{stored}, A, n, h0, h1, rows, pos, neg, out, stored);
            });
        });
        return;
    }
    float* updated = arena.take(entries);
    const Narrow regrets{regrets16_.data() + offset, regretScale_[block]};
    const char* const next[2] = {ahead(regrets16_.data(), node, offset, entries), nullptr};
    const std::uint32_t largest = byActions(A, [&](auto kA) {
        return aheadInRuns(A, n, next, 2, [&](std::int64_t h0, std::int64_t h1) {
            return regretUpdate<kA()>(regrets, A, n, h0, h1, rows, pos, neg, out, updated);
        });
    });
    regretScale_[block] =
        Storage16::encodeWithMax(updated, regrets16_.data() + offset, entries, Storage16::magnitudeOf(largest));
}

void PostflopSolver::actionValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out,
                                 WalkMode mode, SolverArena& arena) {
    ArenaMark mark(arena);
    const int A = node.childCount;
    const std::int64_t nAct = n_[static_cast<size_t>(node.player)];
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t r = runoutIndex(node.depth, i1, i2);
    const std::int32_t* kid = kids_.data() + node.firstChild;
    prefetchNext(node, i1, i2, p, mode);

    if (node.player == p) {
        float* rows = arena.take(A * nP);
        for (int a = 0; a < A; ++a) nodeValue(kid[a], i1, i2, p, reach, rows + a * nP, mode, arena);
        traverserValue(node, r, rows, out, mode, arena);
        return;
    }
    float* sigma = arena.take(A * nAct);
    opponentStrategy(node, r, reach, sigma, mode, arena);
    float* childReach = arena.take(nAct);
    float* childValue = arena.take(nP);
    for (int a = 0; a < A; ++a) {
        const float* sg = sigma + a * nAct;
        for (std::int64_t h = 0; h < nAct; ++h) childReach[h] = reach[h] * sg[h];
        // The first child writes the sum itself; the others are added in action order.
        nodeValue(kid[a], i1, i2, p, childReach, a == 0 ? out : childValue, mode, arena);
        if (a > 0)
            for (std::int64_t h = 0; h < nP; ++h) out[h] += childValue[h];
    }
}

void PostflopSolver::lastStreetValue(int root, int i1, int i2, int p, const float* reach, float* out, WalkMode mode,
                                     SolverArena& arena) {
    ArenaMark mark(arena);
    const int o = 1 - p;
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t nO = n_[static_cast<size_t>(o)];
    const int end = subtreeEnd_[static_cast<size_t>(root)];
    const int count = end - root;
    // Per node of the subtree (in tree order): the opponent's reach arriving there, where
    // its value goes, and for a decision node its children's values, one row per action.
    const float** reachAt = arena.takeAs<const float*>(count);
    float** valueAt = arena.takeAs<float*>(count);
    float** rowsAt = arena.takeAs<float*>(count);
    reachAt[0] = reach;
    valueAt[0] = out;
    if (parallel_) {
        // The blocks of this runout, all asked for at once rather than one by one.
        for (int i = root; i < end; ++i) {
            const SolverNode& node = nodes_[static_cast<size_t>(i)];
            if (node.kind == SolverNode::Kind::action) prefetchBlock(node, runoutIndex(node.depth, i1, i2), p, mode);
        }
    }

    // Down the tree: the opponent's strategy (and in training his strategy sums) at
    // each of his nodes, and the reach of every child. Parents come before children.
    for (int i = root; i < end; ++i) {
        const SolverNode& node = nodes_[static_cast<size_t>(i)];
        if (node.kind != SolverNode::Kind::action) continue;
        const int at = i - root;
        const int A = node.childCount;
        const std::int32_t* kid = kids_.data() + node.firstChild;
        prefetchNext(node, i1, i2, p, mode);
        float* rows = arena.take(A * nP);
        rowsAt[at] = rows;
        for (int a = 0; a < A; ++a) valueAt[kid[a] - root] = rows + a * nP;
        if (node.player == p) {
            for (int a = 0; a < A; ++a) reachAt[kid[a] - root] = reachAt[at];
            continue;
        }
        const std::int64_t r = runoutIndex(node.depth, i1, i2);
        float* sigma = arena.take(A * nO);
        opponentStrategy(node, r, reachAt[at], sigma, mode, arena);
        for (int a = 0; a < A; ++a) {
            float* childReach = arena.take(nO);
            const float* sg = sigma + a * nO;
            const float* parent = reachAt[at];
            for (std::int64_t h = 0; h < nO; ++h) childReach[h] = parent[h] * sg[h];
            reachAt[kid[a] - root] = childReach;
        }
    }

    // The leaves: every showdown on this final board at once, then the folds.
    const std::int64_t t = finalTable(i1, i2);
    ShowdownLeaf batch[showdownLanes];
    FoldLeaf folds[showdownLanes];
    int inBatch = 0, inFolds = 0;
    for (int i = root; i < end; ++i) {
        const SolverNode& node = nodes_[static_cast<size_t>(i)];
        if (node.kind == SolverNode::Kind::fold) {
            folds[inFolds++] = {reachAt[i - root], valueAt[i - root],
                                node.player == p ? -node.amount : node.amount - node.rake};
            if (inFolds == showdownLanes) {
                foldValues(p, folds, inFolds, arena);
                inFolds = 0;
            }
        } else if (node.kind == SolverNode::Kind::showdown) {
            batch[inBatch++] = {reachAt[i - root], valueAt[i - root], node.amount - node.rake, -0.5f * node.rake,
                                node.amount};
            if (inBatch == showdownLanes) {
                showdownTables(t, p, batch, inBatch, arena);
                inBatch = 0;
            }
        }
    }
    if (inBatch > 0) showdownTables(t, p, batch, inBatch, arena);
    if (inFolds > 0) foldValues(p, folds, inFolds, arena);

    // Up the tree: children come after their parent, so a backward pass sees each
    // decision node once all its children's values are in.
    for (int i = end - 1; i >= root; --i) {
        const SolverNode& node = nodes_[static_cast<size_t>(i)];
        if (node.kind != SolverNode::Kind::action) continue;
        const int at = i - root;
        const float* rows = rowsAt[at];
        float* value = valueAt[at];
        if (node.player == p) {
            traverserValue(node, runoutIndex(node.depth, i1, i2), rows, value, mode, arena);
            continue;
        }
        for (std::int64_t h = 0; h < nP; ++h) value[h] = rows[h];
        for (int a = 1; a < node.childCount; ++a) {
            const float* row = rows + a * nP;
            for (std::int64_t h = 0; h < nP; ++h) value[h] += row[h];
        }
    }
}

void PostflopSolver::averageShares(const SolverNode& node, std::int64_t runout, float* out, SolverArena& arena) {
    (void)arena;
    const BlockAt b = blockAt(node, runout);
    byActions(b.A, [&](auto kA) {
        if (compressed_) strategyOf<kA()>(Narrow{sums16_.data() + b.offset, sumScale_[b.block]}, b.A, b.n, out);
        else strategyOf<kA()>(Wide{sums_.data() + b.offset}, b.A, b.n, out);
    });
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
    ArenaMark mark(main);
    const std::int64_t n = n_[static_cast<size_t>(player)];
    float* value = main.take(std::max(n_[0], n_[1]));
    nodeValue(0, -1, -1, player, weight_[static_cast<size_t>(1 - player)].data(), value, mode, main);
    double sum = 0;
    const auto& w = weight_[static_cast<size_t>(player)];
    for (std::int64_t h = 0; h < n; ++h)
        sum += static_cast<double>(value[h]) * static_cast<double>(w[static_cast<size_t>(h)]);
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
    if (parallel_) pool_->use(threads);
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
