// Values of the nodes where nobody acts: folds, showdowns with 0, 1 or 2 cards to
// come, and chance nodes, with exact card removal.
#include <algorithm>
#include <cstring>

#include "core/combos.hpp"
#include "solver/postflop_solver.hpp"
#include "solver/solver_pool.hpp"

namespace brindmoor {

namespace {

// The lanes of the showdown of several leaves at once: one float per leaf.
using Lanes = float __attribute__((vector_size(32)));

// Lanes travel by reference only: passed or returned by value their ABI would depend
// on the vector extensions the build targets.
inline void loadLanes(Lanes& v, const float* p) { std::memcpy(&v, p, sizeof v); }
inline void storeLanes(float* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }
inline void addLanes(float* p, const Lanes& r) {
    Lanes x;
    loadLanes(x, p);
    x += r;
    storeLanes(p, x);
}
// (S - P[a]) - P[b] in every lane, into `to`.
inline void compatibleLanes(float* to, const Lanes& S, const float* pa, const float* pb) {
    Lanes a, b;
    loadLanes(a, pa);
    loadLanes(b, pb);
    const Lanes v = (S - a) - b;
    storeLanes(to, v);
}

constexpr int kLanes = sizeof(Lanes) / sizeof(float);

// Eight lanes fill one register only with AVX; without it (the portable build) the
// shuffles below would go through memory, and values move one at a time instead.
#if defined(__AVX__)
constexpr bool kTransposeInRegisters = true;
#else
constexpr bool kTransposeInRegisters = false;
#endif

// Row i of the block becomes its column i: eight vectors of eight values transposed in
// registers, three rounds of shuffles.
inline void transposeLanes(Lanes (&r)[kLanes]) {
    static_assert(kLanes == 8);
    Lanes t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Row j of `to` gets entry j of each of the `count` vectors, lane by lane, and 0 in the
// lanes beyond them: eight rows at a time through a transposition.
void interleave(float* __restrict to, const float* const* from, int count, std::int64_t rows) {
    constexpr int K = kLanes;
    std::int64_t j = 0;
    for (; kTransposeInRegisters && j + K <= rows; j += K) {
        Lanes r[K];
        for (int l = 0; l < K; ++l) {
            if (l < count) loadLanes(r[l], from[l] + j);
            else r[l] = Lanes{};
        }
        transposeLanes(r);
        for (int i = 0; i < K; ++i) storeLanes(to + (j + i) * K, r[i]);
    }
    for (; j < rows; ++j)
        for (int l = 0; l < K; ++l) to[j * K + l] = l < count ? from[l][j] : 0.0f;
}

// The other way: entry j of vector l gets lane l of row j, for the first `count` lanes.
void deinterleave(float* const* to, int count, const float* __restrict from, std::int64_t rows) {
    constexpr int K = kLanes;
    std::int64_t j = 0;
    for (; kTransposeInRegisters && j + K <= rows; j += K) {
        Lanes r[K];
        for (int i = 0; i < K; ++i) loadLanes(r[i], from + (j + i) * K);
        transposeLanes(r);
        for (int l = 0; l < count; ++l) storeLanes(to[l] + j, r[l]);
    }
    for (; j < rows; ++j)
        for (int l = 0; l < count; ++l) to[l][j] = from[j * K + l];
}

}  // namespace

PostflopSolver::TablePair PostflopSolver::tablePair(std::int64_t t, int p) const {
    TablePair tp{};
    for (int side = 0; side < 2; ++side) {
        const auto q = static_cast<size_t>(side == 0 ? p : 1 - p);
        const std::int64_t at = t * n_[q];
        tp.order[side] = tOrder_[q].data() + at;
        tp.rank[side] = tRank_[q].data() + at;
        tp.cardA[side] = tCardA_[q].data() + at;
        tp.cardB[side] = tCardB_[q].data() + at;
        tp.count[side] = tCount_[q][static_cast<size_t>(t)];
    }
    return tp;
}

std::int64_t PostflopSolver::finalTable(int i1, int i2) const {
    return need_ == 0 ? 0 : need_ == 1 ? i1 : pairTable_[static_cast<size_t>(i1 * D_ + i2)];
}

void PostflopSolver::validSum(int p, const float* reach, float* out, SolverArena& arena) {
    const FoldLeaf one{reach, out, 1.0f};
    foldValues(p, &one, 1, arena);
}

// The compatible reach of every hand: per card the opponent's reach through it (his
// hands grouped by their lower card), the total, then per hand the total less what goes
// through either of its cards plus the identical combination, counted twice. Lane l
// belongs to leaf l; one leaf with k = 1 is validSum.
void PostflopSolver::foldValues(int p, const FoldLeaf* leaves, int count, SolverArena& arena) const {
    constexpr int K = showdownLanes;
    ArenaMark mark(arena);
    const int o = 1 - p;
    const std::int64_t nO = n_[static_cast<size_t>(o)];
    float* __restrict R = arena.take(nO * K);
    float* __restrict P = arena.take(52 * K);
    const float* reaches[K] = {};
    for (int l = 0; l < count; ++l) reaches[l] = leaves[l].reach;
    interleave(R, reaches, count, nO);
    for (int x = 0; x < 52 * K; ++x) P[x] = 0;
    Lanes S{};
    const std::int32_t* first = firstStart_[static_cast<size_t>(o)].data();
    const std::uint8_t* high = c2_[static_cast<size_t>(o)].data();
    for (int c = 0; c < 52; ++c) {
        Lanes g{};
        for (std::int32_t j = first[c]; j < first[c + 1]; ++j) {
            Lanes r;
            loadLanes(r, R + j * K);
            addLanes(P + high[j] * K, r);
            g += r;
        }
        addLanes(P + c * K, g);
        S += g;
    }
    const std::int64_t n = n_[static_cast<size_t>(p)];
    const std::uint8_t* a = c1_[static_cast<size_t>(p)].data();
    const std::uint8_t* b = c2_[static_cast<size_t>(p)].data();
    const std::int32_t* same = same_[static_cast<size_t>(p)].data();
    alignas(32) float k[K] = {};
    float* outs[K];
    for (int l = 0; l < count; ++l) {
        k[l] = leaves[l].k;
        outs[l] = leaves[l].out;
    }
    Lanes kL;
    loadLanes(kL, k);
    // Eight hands' lanes at a time into `block`, handed out to the leaves from there.
    alignas(32) float block[K * K];
    for (std::int64_t h0 = 0; h0 < n; h0 += K) {
        const std::int64_t rows = std::min<std::int64_t>(K, n - h0);
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::int64_t h = h0 + i;
            float* v = block + i * K;
            compatibleLanes(v, S, P + a[h] * K, P + b[h] * K);
            Lanes x;
            loadLanes(x, v);
            if (same[h] >= 0) {
                Lanes r;
                loadLanes(r, R + same[h] * K);
                x += r;
            }
            x *= kL;
            storeLanes(v, x);
        }
        float* at[K];
        for (int l = 0; l < count; ++l) at[l] = outs[l] + h0;
        deinterleave(at, count, block, rows);
    }
}

void PostflopSolver::foldValue(const SolverNode& node, int p, const float* reach, float* out, SolverArena& arena) {
    const FoldLeaf one{reach, out, node.player == p ? -node.amount : node.amount - node.rake};
    foldValues(p, &one, 1, arena);
}

void PostflopSolver::showdownTables(std::int64_t t, int p, const ShowdownLeaf* leaves, int count,
                                    SolverArena& arena) const {
    constexpr int K = showdownLanes;
    static_assert(sizeof(Lanes) == K * sizeof(float));
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t nO = n_[static_cast<size_t>(1 - p)];
    const TablePair tp = tablePair(t, p);
    const std::int32_t H = tp.count[0], M = tp.count[1];
    if (H == 0 || M == 0) {
        for (int l = 0; l < count; ++l)
            for (std::int64_t h = 0; h < nP; ++h) leaves[l].out[h] = 0;
        return;
    }
    ArenaMark mark(arena);
    const std::uint16_t* __restrict ordP = tp.order[0];
    const std::uint32_t* __restrict rankP = tp.rank[0];
    const std::uint8_t* __restrict aP = tp.cardA[0];
    const std::uint8_t* __restrict bP = tp.cardB[0];
    const std::uint16_t* __restrict ordO = tp.order[1];
    const std::uint32_t* __restrict rankO = tp.rank[1];
    const std::uint8_t* __restrict aO = tp.cardA[1];
    const std::uint8_t* __restrict bO = tp.cardB[1];

    // Lane l of every vector below belongs to leaf l; unused lanes carry no reach. The
    // merge of the two tables is the same for every leaf, so it is walked once. R holds
    // the opponent's reaches by hand, later the traverser's values by hand.
    float* __restrict R = arena.take(std::max(nO, nP) * K);
    float* __restrict weaker = arena.take(static_cast<std::int64_t>(H) * K);
    float* __restrict stronger = arena.take(static_cast<std::int64_t>(H) * K);
    float* __restrict P = arena.take(52 * K);
    const float* reaches[K] = {};
    for (int l = 0; l < count; ++l) reaches[l] = leaves[l].reach;
    interleave(R, reaches, count, nO);

    // Rake makes a tie cost each player half of it: every compatible hand first counts as
    // a tie, and the passes below correct the weaker and stronger ones.
    float c[K], e[K], u[K];
    bool anyTie = false;
    for (int l = 0; l < K; ++l) {
        const bool lane = l < count;
        u[l] = lane ? leaves[l].tie : 0.0f;
        c[l] = lane ? leaves[l].win : 0.0f;
        e[l] = lane ? leaves[l].lose : 0.0f;
        if (u[l] != 0) {
            anyTie = true;
            c[l] = c[l] - u[l];
            e[l] = e[l] + u[l];
        }
    }
    float* __restrict tied = anyTie ? arena.take(static_cast<std::int64_t>(H) * K) : nullptr;
    // One vector of lanes per card of P and per entry of the tables; the adds of all
    // lanes happen together, each lane in the order a single leaf would take.
    const auto add = [&](float* sums, Lanes& S, std::int32_t entry) {
        Lanes r;
        loadLanes(r, R + ordO[entry] * K);
        addLanes(sums + aO[entry] * K, r);
        addLanes(sums + bO[entry] * K, r);
        S += r;
    };
    const auto compatible = [&](const float* sums, const Lanes& S, std::int32_t k, float* to) {
        compatibleLanes(to, S, sums + aP[k] * K, sums + bP[k] * K);
    };
    if (anyTie) {
        for (int x = 0; x < 52 * K; ++x) P[x] = 0;
        Lanes S{};
        for (std::int32_t j = 0; j < M; ++j) add(P, S, j);
        const std::int32_t* same = same_[static_cast<size_t>(p)].data();
        for (std::int32_t k = 0; k < H; ++k) {
            const int h = ordP[k];
            compatible(P, S, k, tied + k * K);
            if (same[h] >= 0) {
                Lanes r;
                loadLanes(r, R + same[h] * K);
                addLanes(tied + k * K, r);
            }
        }
    }

    // Ascending: the compatible reach of the weaker opponent hands of each of the
    // traverser's; descending: of the stronger ones. The two passes take a step each in
    // turn, each with sums of its own, so that their chains of additions overlap.
    alignas(32) float Q[52 * K];
    for (int x = 0; x < 52 * K; ++x) P[x] = Q[x] = 0;
    Lanes up{}, down{};
    std::int32_t j = 0, i = M - 1;
    for (std::int32_t k = 0; k < H; ++k) {
        const std::uint32_t v = rankP[k];
        for (; j < M && rankO[j] < v; ++j) add(P, up, j);
        compatible(P, up, k, weaker + k * K);
        const std::int32_t m = H - 1 - k;
        const std::uint32_t w = rankP[m];
        for (; i >= 0 && rankO[i] > w; --i) add(Q, down, i);
        compatible(Q, down, m, stronger + m * K);
    }

    // Every lane's value of entry k at once, from zero as the outputs start (a lane
    // without rake adds its tied reach times 0, which leaves a zero as it is), written
    // into R at the row of entry k's hand (hands outside the table stay 0); then each
    // leaf takes its lane.
    for (std::int64_t x = 0; x < nP * K; ++x) R[x] = 0;
    Lanes cL, eL, uL;
    loadLanes(cL, c);
    loadLanes(eL, e);
    loadLanes(uL, u);
    for (std::int32_t k = 0; k < H; ++k) {
        Lanes x{}, w, s;
        if (anyTie) {
            Lanes t;
            loadLanes(t, tied + k * K);
            x += t * uL;
        }
        loadLanes(w, weaker + k * K);
        loadLanes(s, stronger + k * K);
        x += w * cL;
        x -= s * eL;
        storeLanes(R + ordP[k] * K, x);
    }
    float* outs[K];
    for (int l = 0; l < count; ++l) outs[l] = leaves[l].out;
    deinterleave(outs, count, R, nP);
}

void PostflopSolver::showdownValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out,
                                   SolverArena& arena) {
    if (node.depth < need_) {
        allInValue(node, i1, p, reach, out, arena);
        return;
    }
    // The same routine as the last street's leaves taken together, for one leaf.
    const std::int64_t t = finalTable(i1, i2);
    const ShowdownLeaf leaf{reach, out, node.amount - node.rake, -0.5f * node.rake, node.amount};
    showdownTables(t, p, &leaf, 1, arena);
}

void PostflopSolver::chanceValue(const SolverNode& node, int i1, int p, const float* reach, float* out,
                                 WalkMode mode, SolverArena& arena) {
    ArenaMark mark(arena);
    const int o = 1 - p;
    const int d = node.depth;
    const int K = 48 - boardCount_ - d;
    const int child = kids_[static_cast<size_t>(node.firstChild)];
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t nO = n_[static_cast<size_t>(o)];
    const std::int32_t* startO = cardStart_[static_cast<size_t>(o)].data();
    const std::int32_t* handsO = cardHands_[static_cast<size_t>(o)].data();
    const std::int32_t* startP = cardStart_[static_cast<size_t>(p)].data();
    const std::int32_t* handsP = cardHands_[static_cast<size_t>(p)].data();
    const int D = D_;

    // The child's value for deck card N, with the hands holding it removed on both sides.
    const auto dealt = [&](int N, float* value, SolverArena& scratch) {
        if (abandoned()) {
            for (std::int64_t h = 0; h < nP; ++h) value[h] = 0;
            return;
        }
        ArenaMark inner(scratch);
        float* R = scratch.take(nO);
        for (std::int64_t j = 0; j < nO; ++j) R[j] = reach[j];
        const int card = deckCards_[static_cast<size_t>(N)];
        for (std::int32_t k = startO[card]; k < startO[card + 1]; ++k) R[handsO[k]] = 0;
        if (d == 0) nodeValue(child, N, -1, p, R, value, mode, scratch);
        else nodeValue(child, i1, N, p, R, value, mode, scratch);
        for (std::int32_t k = startP[card]; k < startP[card + 1]; ++k) value[handsP[k]] = 0;
    };

    for (std::int64_t h = 0; h < nP; ++h) out[h] = 0;
    if (d == 0 && parallel_) {
        float* slices = arena.take(static_cast<std::int64_t>(D) * nP);
        // Each iteration deals the first cards to the workers that had them before.
        forEachCard(
            D,
            [&](int N) {
                SolverArena own = arenas_[static_cast<size_t>(N)];
                dealt(N, slices + static_cast<std::int64_t>(N) * nP, own);
                arenas_[static_cast<size_t>(N)].peak = own.peak;
            },
            true);
        for (int N = 0; N < D; ++N) {
            const float* slice = slices + static_cast<std::int64_t>(N) * nP;
            for (std::int64_t h = 0; h < nP; ++h) out[h] += slice[h];
        }
    } else if (d == 1 && parallel_) {
        // Inside a first card's task the second cards become tasks too, in runs, so that
        // idle workers can help finish the last first cards while a run still walks its
        // cards one after another (and asks for the next card's storage as it goes). Each
        // run takes its scratch from the pool and writes its cards' slices; the sum keeps
        // the card order.
        float* slices = turnSlices_.data() + static_cast<std::int64_t>(i1) * D * nP;
        constexpr int G = riverRun;
        forEachCard((D + G - 1) / G, [&](int c) {
            ScratchLease lease(*pool_, threadScratchSize_);
            for (int N = c * G; N < std::min(D, c * G + G); ++N)
                if (N != i1) dealt(N, slices + static_cast<std::int64_t>(N) * nP, lease.arena);
        });
        for (int N = 0; N < D; ++N) {
            if (N == i1) continue;
            const float* slice = slices + static_cast<std::int64_t>(N) * nP;
            for (std::int64_t h = 0; h < nP; ++h) out[h] += slice[h];
        }
    } else {
        float* V = arena.take(nP);
        for (int N = 0; N < D; ++N) {
            if (d == 1 && N == i1) continue;
            dealt(N, V, arena);
            for (std::int64_t h = 0; h < nP; ++h) out[h] += V[h];
        }
    }
    const float inv = 1.0f / static_cast<float>(K);
    for (std::int64_t h = 0; h < nP; ++h) out[h] *= inv;
}

}  // namespace brindmoor
