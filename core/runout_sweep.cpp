#include "core/runout_sweep.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/evaluator.hpp"
#include "core/exact_cost.hpp"
#include "core/exact_units.hpp"
#include "core/canonical_runouts.hpp"
#include "core/runout_ranks.hpp"

namespace brindmoor {

namespace {

// One player's live combinations with what the sweep needs of each.
struct Side {
    std::vector<CardMask> masks;
    std::vector<double> weights;
    std::vector<std::uint8_t> low, high;  // bit positions of the two cards in a card mask
};

// What every worker of a run reads: the deck, the runout groups and both players.
struct SweepTables {
    CardMask boardMask = 0;
    CanonicalRunouts runouts;
    std::array<Side, 2> side;
    std::vector<double> sameWeight;  // per combination of player 1: player 2's weight of the same two cards
    // Below half the smallest weight of player 2, a sum over player 2's combinations
    // can only be rounding residue of a sum whose true value is 0.
    double residue = 0;

    SweepTables(const Prepared& p, const SuitBlocks& blocks)
        : boardMask(p.boardMask), runouts(p.usedMask, p.toDeal, blocks) {
        for (size_t pl = 0; pl < 2; ++pl) {
            Side& s = side[pl];
            s.masks = p.liveMasks[pl];
            s.weights = p.liveWeights[pl];
            for (CardMask m : s.masks) {
                s.low.push_back(static_cast<std::uint8_t>(std::countr_zero(m)));
                s.high.push_back(static_cast<std::uint8_t>(63 - std::countl_zero(m)));
            }
        }
        sameWeight.assign(side[0].masks.size(), 0);
        std::vector<std::pair<CardMask, double>> second;
        for (size_t j = 0; j < side[1].masks.size(); ++j) second.emplace_back(side[1].masks[j], side[1].weights[j]);
        std::sort(second.begin(), second.end());
        for (size_t i = 0; i < side[0].masks.size(); ++i) {
            const auto it = std::lower_bound(second.begin(), second.end(), std::pair<CardMask, double>(side[0].masks[i], 0));
            if (it != second.end() && it->first == side[0].masks[i]) sameWeight[i] = it->second;
        }
        residue = std::numeric_limits<double>::infinity();
        for (double w : side[1].weights) residue = std::min(residue, w / 2);
    }
};

// The worker of one chunk. Its buffers are sized once, when the chunk starts.
class RunoutSweeper {
public:
    RunoutSweeper(const SweepTables& t, const CancelToken* cancel)
        : t_(t), cancel_(cancel), keys0_(t.side[0].masks.size()), keys1_(t.side[1].masks.size()) {}

    ExactSums sums;

    bool run(std::uint64_t unit) {
        return t_.runouts.forEach(
            unit, [&](CardMask runout, int copies) { score(runout, static_cast<double>(copies)); },
            [&] { return cancelled(cancel_); });
    }

private:
    // Player's combinations that survive the runout, as (strength << 32 | index), weakest first.
    size_t order(const Side& s, CardMask runout, const PreparedBoard& board, std::vector<std::uint64_t>& keys) {
        size_t n = 0;
        for (size_t i = 0; i < s.masks.size(); ++i) {
            if (s.masks[i] & runout) continue;
            keys[n++] = (static_cast<std::uint64_t>(board.evaluate(s.masks[i])) << 32) | i;
        }
        std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }

    double clean(double x) const { return x < t_.residue ? 0 : x; }

    // Scores the runout and counts it `times` times: once for each of its renamed copies.
    void score(CardMask runout, double times) {
        const PreparedBoard board(t_.boardMask | runout);
        const Side& s0 = t_.side[0];
        const Side& s1 = t_.side[1];
        const size_t n0 = order(s0, runout, board, keys0_);
        const size_t n1 = order(s1, runout, board, keys1_);
        if (n0 == 0 || n1 == 0) return;

        // Player 2's weight in all, per card, then cumulatively below and up to the strength at hand.
        // The per-card sums are all 0 here and are cleared again before returning.
        double allW = 0, lessW = 0, upToW = 0;
        for (size_t k = 0; k < n1; ++k) {
            const auto j = static_cast<size_t>(keys1_[k] & 0xFFFFFFFF);
            const double w = s1.weights[j];
            allW += w;
            allCard_[s1.low[j]] += w;
            allCard_[s1.high[j]] += w;
        }
        double win0 = 0, win1 = 0, tie = 0;
        size_t less = 0, upTo = 0;
        for (size_t k = 0; k < n0; ++k) {
            const std::uint64_t value = keys0_[k] >> 32;
            while (less < n1 && (keys1_[less] >> 32) < value) {
                const auto j = static_cast<size_t>(keys1_[less++] & 0xFFFFFFFF);
                const double w = s1.weights[j];
                lessW += w;
                lessCard_[s1.low[j]] += w;
                lessCard_[s1.high[j]] += w;
            }
            while (upTo < n1 && (keys1_[upTo] >> 32) <= value) {
                const auto j = static_cast<size_t>(keys1_[upTo++] & 0xFFFFFFFF);
                const double w = s1.weights[j];
                upToW += w;
                upToCard_[s1.low[j]] += w;
                upToCard_[s1.high[j]] += w;
            }
            const auto i = static_cast<size_t>(keys0_[k] & 0xFFFFFFFF);
            const std::uint8_t a = s0.low[i], b = s0.high[i];
            const double same = t_.sameWeight[i];
            // Player 2's card-disjoint weight that is weaker, not stronger, and in all.
            // The same two cards are taken out twice, once per card, and put back once.
            const double below = clean(lessW - lessCard_[a] - lessCard_[b]);
            const double notAbove = upToW - upToCard_[a] - upToCard_[b] + same;
            const double all = allW - allCard_[a] - allCard_[b] + same;
            const double w = s0.weights[i];
            win0 += w * below;
            tie += w * clean(notAbove - below);
            win1 += w * clean(all - notAbove);
        }
        if (n1 < 16) {
            // Few hands touch few cards: clear only those.
            for (size_t k = 0; k < n1; ++k) {
                const auto j = static_cast<size_t>(keys1_[k] & 0xFFFFFFFF);
                allCard_[s1.low[j]] = lessCard_[s1.low[j]] = upToCard_[s1.low[j]] = 0;
                allCard_[s1.high[j]] = lessCard_[s1.high[j]] = upToCard_[s1.high[j]] = 0;
            }
        } else {
            allCard_.fill(0);
            lessCard_.fill(0);
            upToCard_.fill(0);
        }
        win0 *= times;
        win1 *= times;
        tie *= times;
        sums.win[0] += win0;
        sums.win[1] += win1;
        sums.tie[0] += tie;
        sums.tie[1] += tie;
        sums.share[0] += win0 + tie * 0.5;
        sums.share[1] += win1 + tie * 0.5;
        sums.total += win0 + win1 + tie;
    }

    const SweepTables& t_;
    const CancelToken* cancel_;
    std::vector<std::uint64_t> keys0_, keys1_;
    std::array<double, 64> allCard_{}, lessCard_{}, upToCard_{};
};

}  // namespace

double runoutSweepCost(const Prepared& p, const SuitBlocks& symmetry) {
    const double runouts = static_cast<double>(runoutCount(52 - std::popcount(p.usedMask), p.toDeal));
    const double n0 = static_cast<double>(p.liveMasks[0].size()), n1 = static_cast<double>(p.liveMasks[1].size());
    const double perRunout = (n0 + n1) * ExactCost::evaluation + n0 * std::log2(n0 + 1) * ExactCost::sortStep +
                             n1 * std::log2(n1 + 1) * ExactCost::sortStep + (n0 + n1) * ExactCost::sweepStep;
    const double scored = ExactCost::scored(runouts, symmetry.order());
    return ExactCost::scan(runouts, scored) + scored * perRunout;
}

Result<EquityResult, EquityError> runRunoutSweep(const Prepared& p, const SuitBlocks& symmetry, const CancelToken* cancel,
                                                 const EquityProgress& progress, std::int64_t start) {
    if (!anyPairOfFirstTwo(p)) return fail(EquityError::cannotDeal());
    const SweepTables tables(p, symmetry);
    std::vector<std::uint64_t> units(tables.runouts.units());
    std::iota(units.begin(), units.end(), 0);
    shuffleUnits(units);

    const ExactTotals t = runChunks(units, 2, cancel, progress, start, [&] { return RunoutSweeper(tables, cancel); });
    if (t.sums.total == 0 && !t.stopped) return fail(EquityError::cannotDeal());
    return exactResult(t.sums, 2, start, steadyNanoseconds(), t.progress(), !t.stopped);
}

}  // namespace brindmoor
