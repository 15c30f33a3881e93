// Showdowns after an all-in with one or two cards to come. Whatever the reaches, the
// value of such a leaf sums the same comparisons of two hands over the same final
// boards, so those are counted once, when the solver is built.
//
// With win = amount - rake, tie = -rake / 2 and lose = amount, a hand's value on one
// board is tie x (compatible reach) + (win - tie) x (weaker reach) - (lose + tie) x
// (stronger reach), and win - tie = lose + tie. Over the boards to come, each board
// weighted w, the compatible reach counts once per board, which is 1 / w times, so
//   value(h) = tie x compatible(h) + (win - tie) x w x sum_j count(h, j) x reach(j),
// with count(h, j) the boards h wins against j less those it loses.
#include <algorithm>
#include <atomic>
#include <limits>

#include "core/combos.hpp"
#include "core/parallel_loop.hpp"
#include "solver/postflop_solver.hpp"

namespace brindmoor {

namespace {

// Rows padded to whole vectors of this many entries.
constexpr std::int64_t kRowAlign = Layout::allInRowAlign;

// Adds one final board to the counts: every OOP hand on the board whose row lies in
// [first, last) against every IP hand on it (+1 won, -1 lost). lo and hi are scratch of
// `stride` entries.
template <class T>
void addBoard(T* __restrict counts, std::int64_t stride, std::int64_t first, std::int64_t last,
              const std::uint16_t* order0, const std::uint32_t* rank0, std::int32_t count0,
              const std::uint16_t* order1, const std::uint32_t* rank1, std::int32_t count1,
              std::uint32_t* __restrict lo, std::uint32_t* __restrict hi) {
    // An IP hand off the board compares as neither weaker nor stronger.
    for (std::int64_t j = 0; j < stride; ++j) {
        lo[j] = std::numeric_limits<std::uint32_t>::max();
        hi[j] = 0;
    }
    for (std::int32_t k = 0; k < count1; ++k) lo[order1[k]] = hi[order1[k]] = rank1[k];
    for (std::int32_t k = 0; k < count0; ++k) {
        const std::int64_t h = order0[k];
        if (h < first || h >= last) continue;
        const std::uint32_t r = rank0[k];
        T* __restrict row = counts + h * stride;
        for (std::int64_t j = 0; j < stride; ++j)
            row[j] = static_cast<T>(row[j] + static_cast<int>(r > lo[j]) - static_cast<int>(r < hi[j]));
    }
}

// out(h) = sum_j counts(h, j) x reach(j) for OOP (p = 0); for IP the other way round,
// out(j) = -sum_h counts(h, j) x reach(h). `pad` is scratch of `stride` floats.
template <class T>
void countsTimesReach(const T* __restrict counts, std::int64_t stride, std::int64_t n0, std::int64_t n1, int p,
                      const float* __restrict reach, float* __restrict out, float* __restrict pad) {
    if (p == 0) {
        for (std::int64_t j = 0; j < stride; ++j) pad[j] = j < n1 ? reach[j] : 0.0f;
        for (std::int64_t h = 0; h < n0; ++h) {
            const T* __restrict row = counts + h * stride;
            float acc[kRowAlign] = {};
            for (std::int64_t j = 0; j < stride; j += kRowAlign)
                for (std::int64_t l = 0; l < kRowAlign; ++l) acc[l] += static_cast<float>(row[j + l]) * pad[j + l];
            for (std::int64_t half = kRowAlign / 2; half > 0; half /= 2)
                for (std::int64_t l = 0; l < half; ++l) acc[l] += acc[l + half];
            out[h] = acc[0];
        }
        return;
    }
    for (std::int64_t j = 0; j < stride; ++j) pad[j] = 0;
    for (std::int64_t h = 0; h < n0; ++h) {
        const float r = reach[h];
        if (r == 0) continue;
        const T* __restrict row = counts + h * stride;
        for (std::int64_t j = 0; j < stride; ++j) pad[j] += r * static_cast<float>(row[j]);
    }
    for (std::int64_t j = 0; j < n1; ++j) out[j] = -pad[j];
}

}  // namespace

void PostflopSolver::buildAllInCounts(const Layout& L) {
    const bool flop = L.allInFlop;
    // The turn tables: one per first card on a flop, the one turn of a turn spot.
    const int turns = L.allInTurns;
    if (!flop && turns == 0) return;
    const std::int64_t n0 = n_[0];
    allInStride_ = L.allInStride;
    const std::int64_t cells = n0 * allInStride_;
    const int D = D_;
    if (flop) allInFlop_.assign(static_cast<size_t>(cells), 0);
    allInTurn_.assign(static_cast<size_t>(cells) * static_cast<size_t>(turns), 0);

    const auto addTable = [&](auto* counts, std::int64_t t, std::int64_t first, std::int64_t last,
                              std::uint32_t* lo, std::uint32_t* hi) {
        const TablePair tp = tablePair(t, 0);
        addBoard(counts, allInStride_, first, last, tp.order[0], tp.rank[0], tp.count[0], tp.order[1], tp.rank[1],
                 tp.count[1], lo, hi);
    };
    // Hands that share a card never meet.
    const auto clearClashes = [&](auto* counts, std::int64_t first, std::int64_t last) {
        for (std::int64_t h = first; h < last; ++h)
            for (const std::uint8_t card : {c1_[0][static_cast<size_t>(h)], c2_[0][static_cast<size_t>(h)]})
                for (std::int32_t k = cardStart_[1][card]; k < cardStart_[1][card + 1]; ++k)
                    counts[h * allInStride_ + cardHands_[1][static_cast<size_t>(k)]] = 0;
    };
    // One task per turn table, and the flop table's rows cut into bands, a task each;
    // every task writes only its own rows, all made above.
    const std::int64_t bands = flop ? std::min<std::int64_t>(n0, 2 * D) : 0;
    parallelLoop(turns + bands, [&](std::int64_t task) {
        std::uint32_t lo[Combos::count + kRowAlign], hi[Combos::count + kRowAlign];
        if (task < turns) {
            std::int8_t* counts = allInTurn_.data() + task * cells;
            for (int F = 0; F < D; ++F) {
                if (need_ == 2 && F == task) continue;
                addTable(counts, need_ == 2 ? pairTable_[static_cast<size_t>(task * D + F)] : F, 0, n0, lo, hi);
            }
            clearClashes(counts, 0, n0);
            return;
        }
        const std::int64_t band = task - turns;
        const std::int64_t first = n0 * band / bands, last = n0 * (band + 1) / bands;
        for (std::int64_t t = 0; t < tableCount_; ++t) addTable(allInFlop_.data(), t, first, last, lo, hi);
        clearClashes(allInFlop_.data(), first, last);
    });
}

void PostflopSolver::allInValue(const SolverNode& node, int i1, int p, const float* reach, float* out,
                                SolverArena& arena) {
    ArenaMark mark(arena);
    const std::int64_t nP = n_[static_cast<size_t>(p)];
    const int k = need_ - node.depth;
    const float tie = -0.5f * node.rake;
    const float w = k == 1 ? 1.0f / static_cast<float>(48 - boardCount_ - node.depth)
                           : 2.0f / static_cast<float>((48 - boardCount_) * (47 - boardCount_));
    const float scale = (node.amount - node.rake - tie) * w;
    float* pad = arena.take(allInStride_);
    const std::int64_t cells = n_[0] * allInStride_;
    if (k == 2)
        countsTimesReach(allInFlop_.data(), allInStride_, n_[0], n_[1], p, reach, out, pad);
    else
        countsTimesReach(allInTurn_.data() + (need_ == 2 ? i1 : 0) * cells, allInStride_, n_[0], n_[1], p, reach,
                         out, pad);
    for (std::int64_t h = 0; h < nP; ++h) out[h] *= scale;
    if (tie == 0) return;
    float* compatible = arena.take(nP);
    validSum(p, reach, compatible, arena);
    for (std::int64_t h = 0; h < nP; ++h) out[h] += tie * compatible[h];
}

}  // namespace brindmoor
