// Values of the nodes where nobody acts: folds, showdowns with 0, 1 or 2 cards to
// come, and chance nodes, with exact card removal.
#include "solver/postflop_solver.hpp"
#include "solver/solver_pool.hpp"

namespace brindmoor {

void PostflopSolver::validSum(int p, const float* reach, float* out, SolverArena& arena) {
    ArenaMark mark(arena);
    const int o = 1 - p;
    float* P = arena.take(52);
    for (int c = 0; c < 52; ++c) P[c] = 0;
    float S = 0;
    const std::int32_t* first = firstStart_[static_cast<size_t>(o)].data();
    const std::uint8_t* high = c2_[static_cast<size_t>(o)].data();
    for (int c = 0; c < 52; ++c) {
        float g = 0;
        for (std::int32_t j = first[c]; j < first[c + 1]; ++j) {
            P[high[j]] += reach[j];
            g += reach[j];
        }
        P[c] += g;
        S += g;
    }
    const std::int64_t n = n_[static_cast<size_t>(p)];
    const std::uint8_t* a = c1_[static_cast<size_t>(p)].data();
    const std::uint8_t* b = c2_[static_cast<size_t>(p)].data();
    const std::int32_t* same = same_[static_cast<size_t>(p)].data();
    for (std::int64_t h = 0; h < n; ++h) {
        float v = (S - P[a[h]]) - P[b[h]];
        if (same[h] >= 0) v += reach[same[h]];
        out[h] = v;
    }
}

void PostflopSolver::foldValue(const SolverNode& node, int p, const float* reach, float* out, SolverArena& arena) {
    validSum(p, reach, out, arena);
    const float k = node.player == p ? -node.amount : node.amount - node.rake;
    const std::int64_t n = n_[static_cast<size_t>(p)];
    for (std::int64_t h = 0; h < n; ++h) out[h] *= k;
}

void PostflopSolver::showdownTable(std::int64_t t, int p, const float* reach, float* out, float win, float tie,
                                   float lose, float* P) const {
    const int o = 1 - p;
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const std::int64_t nO = n_[static_cast<size_t>(o)];
    const std::int32_t H = tCount_[static_cast<size_t>(p)][static_cast<size_t>(t)];
    const std::int32_t M = tCount_[static_cast<size_t>(o)][static_cast<size_t>(t)];
    if (H == 0 || M == 0) return;
    const std::uint16_t* ordP = tOrder_[static_cast<size_t>(p)].data() + t * nP;
    const std::uint32_t* rankP = tRank_[static_cast<size_t>(p)].data() + t * nP;
    const std::uint8_t* aP = tCardA_[static_cast<size_t>(p)].data() + t * nP;
    const std::uint8_t* bP = tCardB_[static_cast<size_t>(p)].data() + t * nP;
    const std::uint16_t* ordO = tOrder_[static_cast<size_t>(o)].data() + t * nO;
    const std::uint32_t* rankO = tRank_[static_cast<size_t>(o)].data() + t * nO;
    const std::uint8_t* aO = tCardA_[static_cast<size_t>(o)].data() + t * nO;
    const std::uint8_t* bO = tCardB_[static_cast<size_t>(o)].data() + t * nO;

    float c = win, e = lose;
    if (tie != 0) {
        for (int x = 0; x < 52; ++x) P[x] = 0;
        float S = 0;
        for (std::int32_t j = 0; j < M; ++j) {
            const float r = reach[ordO[j]];
            P[aO[j]] += r;
            P[bO[j]] += r;
            S += r;
        }
        const std::int32_t* same = same_[static_cast<size_t>(p)].data();
        for (std::int32_t k = 0; k < H; ++k) {
            const int h = ordP[k];
            float v = (S - P[aP[k]]) - P[bP[k]];
            if (same[h] >= 0) v += reach[same[h]];
            out[h] += v * tie;
        }
        c = win - tie;
        e = lose + tie;
    }

    for (int x = 0; x < 52; ++x) P[x] = 0;
    float S = 0;
    std::int32_t j = 0;
    for (std::int32_t k = 0; k < H; ++k) {
        const std::uint32_t v = rankP[k];
        while (j < M && rankO[j] < v) {
            const float r = reach[ordO[j]];
            P[aO[j]] += r;
            P[bO[j]] += r;
            S += r;
            ++j;
        }
        out[ordP[k]] += ((S - P[aP[k]]) - P[bP[k]]) * c;
    }

    for (int x = 0; x < 52; ++x) P[x] = 0;
    S = 0;
    j = M - 1;
    for (std::int32_t k = H - 1; k >= 0; --k) {
        const std::uint32_t v = rankP[k];
        while (j >= 0 && rankO[j] > v) {
            const float r = reach[ordO[j]];
            P[aO[j]] += r;
            P[bO[j]] += r;
            S += r;
            --j;
        }
        out[ordP[k]] -= ((S - P[aP[k]]) - P[bP[k]]) * e;
    }
}

void PostflopSolver::showdownValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out,
                                   SolverArena& arena) {
    ArenaMark mark(arena);
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    for (std::int64_t h = 0; h < nP; ++h) out[h] = 0;
    float win = node.amount - node.rake;
    float tie = -0.5f * node.rake;
    float lose = node.amount;
    const int k = need_ - node.depth;
    const int D = D_;
    if (k == 0) {
        const std::int64_t t = need_ == 0 ? 0 : need_ == 1 ? i1 : pairTable_[static_cast<size_t>(i1 * D + i2)];
        showdownTable(t, p, reach, out, win, tie, lose, arena.take(52));
        return;
    }
    if (k == 1) {
        const float w = 1.0f / static_cast<float>(48 - boardCount_ - node.depth);
        win *= w;
        tie *= w;
        lose *= w;
        float* P = arena.take(52);
        for (int F = 0; F < D; ++F) {
            if (node.depth == 1 && F == i1) continue;
            const std::int64_t t = need_ == 1 ? F : pairTable_[static_cast<size_t>(i1 * D + F)];
            showdownTable(t, p, reach, out, win, tie, lose, P);
        }
        return;
    }
    const float w = 2.0f / static_cast<float>((48 - boardCount_) * (47 - boardCount_));
    win *= w;
    tie *= w;
    lose *= w;
    if (parallel_) {
        float* slices = arena.take(static_cast<std::int64_t>(D) * nP);
        forEachCard(D, [&](int f) {
            float* slice = slices + static_cast<std::int64_t>(f) * nP;
            for (std::int64_t h = 0; h < nP; ++h) slice[h] = 0;
            float P[52];
            if (abandoned()) return;
            for (int g = f + 1; g < D; ++g)
                showdownTable(pairTable_[static_cast<size_t>(f * D + g)], p, reach, slice, win, tie, lose, P);
        });
        for (int f = 0; f < D; ++f) {
            const float* slice = slices + static_cast<std::int64_t>(f) * nP;
            for (std::int64_t h = 0; h < nP; ++h) out[h] += slice[h];
        }
        return;
    }
    float* P = arena.take(52);
    float* Q = arena.take(nP);
    for (int f = 0; f < D; ++f) {
        for (std::int64_t h = 0; h < nP; ++h) Q[h] = 0;
        for (int g = f + 1; g < D; ++g)
            showdownTable(pairTable_[static_cast<size_t>(f * D + g)], p, reach, Q, win, tie, lose, P);
        for (std::int64_t h = 0; h < nP; ++h) out[h] += Q[h];
    }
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
        forEachCard(D, [&](int N) {
            SolverArena own = arenas_[static_cast<size_t>(N)];
            dealt(N, slices + static_cast<std::int64_t>(N) * nP, own);
        });
        for (int N = 0; N < D; ++N) {
            const float* slice = slices + static_cast<std::int64_t>(N) * nP;
            for (std::int64_t h = 0; h < nP; ++h) out[h] += slice[h];
        }
    } else if (d == 1 && parallel_) {
        // Inside a first card's task the second cards become tasks too, so that idle
        // workers can help finish the last first cards. Each takes its scratch from the
        // pool and writes its own slice; the sum keeps the card order.
        float* slices = turnSlices_.data() + static_cast<std::int64_t>(i1) * D * nP;
        forEachCard(D, [&](int N) {
            if (N == i1) return;
            ScratchLease lease(*pool_, threadScratchSize_);
            dealt(N, slices + static_cast<std::int64_t>(N) * nP, lease.arena);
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
