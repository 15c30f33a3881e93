#include "core/exact.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <vector>

#include "core/deal_scorers.hpp"
#include "core/evaluator.hpp"
#include "core/exact_units.hpp"
#include "core/exact_cost.hpp"
#include "core/multiway_sweep.hpp"
#include "core/runout_ranks.hpp"
#include "core/suit_symmetry.hpp"
#include "core/symmetric_deals.hpp"
#include "core/runout_sweep.hpp"

namespace brindmoor {

namespace {

// How the deals of one pair of combinations of players 1 and 2 are shared out when
// there are few such pairs: by the combinations of player 3 (index modulo
// `thirdParts`) and by the first card of the runout (deck position modulo
// `runoutParts`). A unit is (i << 32) | (j << 16) | piece, where i and j index the live
// combinations of players 1 and 2 and piece = third * runoutParts + runout.
struct DealSplit {
    int thirdParts = 1;
    int runoutParts = 1;
    int pieces() const { return thirdParts * runoutParts; }
};

// Enough units that every core has work and progress moves in small steps.
constexpr std::uint64_t wantedUnits = 1024;

DealSplit chooseSplit(const Prepared& p, std::uint64_t pairs) {
    DealSplit s;
    if (pairs >= wantedUnits) return s;
    const auto want = static_cast<int>((wantedUnits + pairs - 1) / pairs);
    if (p.np >= 3) s.thirdParts = std::clamp(static_cast<int>(p.liveMasks[2].size()), 1, want);
    const int deck = 52 - std::popcount(p.usedMask) - 2 * p.np;
    const int firstPositions = p.toDeal > 0 && deck >= p.toDeal ? deck - p.toDeal + 1 : 1;
    s.runoutParts = std::clamp((want + s.thirdParts - 1) / s.thirdParts, 1, firstPositions);
    return s;
}

// The worker of one chunk: deals the later players and scores every runout of
// each deal. All scratch memory lives in the object; nothing is allocated per deal.
class ExactWorker {
public:
    ExactWorker(const Prepared& p, DealSplit split, const CancelToken* cancel)
        : p_(p), np_(p.np), split_(split), cancel_(cancel) {}

    ExactSums sums;

    bool run(std::uint64_t unit) {
        const auto i = static_cast<size_t>(unit >> 32);
        const auto j = static_cast<size_t>((unit >> 16) & 0xFFFF);
        const int piece = static_cast<int>(unit & 0xFFFF);
        third_ = piece / split_.runoutParts;
        runoutPart_ = piece % split_.runoutParts;
        stopped_ = false;
        const CardMask m1 = p_.liveMasks[0][i], m2 = p_.liveMasks[1][j];
        holes_[0] = m1;
        holes_[1] = m2;
        recurse(2, p_.usedMask | m1 | m2, p_.liveWeights[0][i] * p_.liveWeights[1][j]);
        return !stopped_;
    }

private:
    void recurse(int i, CardMask used, double w) {
        if (i < np_) {
            const auto& masks = p_.liveMasks[static_cast<size_t>(i)];
            const auto& weights = p_.liveWeights[static_cast<size_t>(i)];
            const size_t step = i == 2 ? static_cast<size_t>(split_.thirdParts) : 1;
            for (size_t k = i == 2 ? static_cast<size_t>(third_) : 0; k < masks.size(); k += step) {
                if (masks[k] & used) continue;
                holes_[static_cast<size_t>(i)] = masks[k];
                recurse(i + 1, used | masks[k], w * weights[k]);
                if (stopped_) return;
            }
            return;
        }
        if (cancelled(cancel_)) {
            stopped_ = true;
            return;
        }
        int d = 0;
        if (p_.toDeal > 0)
            for (CardId c = 0; c < 52; ++c)
                if (!(used & Cards::bit(c))) deck_[static_cast<size_t>(d++)] = Cards::bit(c);
        if (d < p_.toDeal) return;
        // One deal of many players before the flop is over a million runouts: the flag
        // is read again before each first runout card.
        auto stop = [this] { return stopped_ = cancelled(cancel_); };
        if (np_ == 2) {
            HeadsUpScorer s{holes_[0], holes_[1]};
            forEachRunout(s, p_.boardMask, deck_.data(), d, p_.toDeal, runoutPart_, split_.runoutParts, stop);
            s.addTo(sums, w);
            return;
        }
        std::fill_n(cWin_.begin(), np_, 0);
        std::fill_n(cTie_.begin(), np_, 0);
        std::fill_n(cShare_.begin(), np_, 0);
        MultiScorer s{np_, holes_.data(), vals_.data(), cWin_.data(), cTie_.data(), cShare_.data()};
        forEachRunout(s, p_.boardMask, deck_.data(), d, p_.toDeal, runoutPart_, split_.runoutParts, stop);
        s.addTo(sums, w);
    }

    const Prepared& p_;
    int np_;
    DealSplit split_;
    const CancelToken* cancel_;
    int third_ = 0;
    int runoutPart_ = 0;
    bool stopped_ = false;
    std::array<CardMask, 6> holes_{};
    std::array<CardMask, 52> deck_{};
    std::array<std::uint32_t, 6> vals_{};
    std::array<std::int64_t, 6> cWin_{};
    std::array<std::int64_t, 6> cTie_{};
    std::array<std::int64_t, 6> cShare_{};
};

}  // namespace

namespace {

// Equities do not depend on a common scale of one player's weights, but a product of
// tiny weights can underflow to 0 and lose every deal. The methods therefore work on
// each player's weights divided by that player's largest; the figures are scaled back
// afterwards, player factor by player factor, so that ordinary weights (largest 1)
// give exactly the same figures.
struct WeightScale {
    std::array<double, 6> largest{};
    bool needed = false;

    explicit WeightScale(const Prepared& p) {
        for (size_t m = 0; m < p.liveWeights.size(); ++m) {
            const auto& w = p.liveWeights[m];
            largest[m] = w.empty() ? 1 : *std::max_element(w.begin(), w.end());
            if (largest[m] != 1) needed = true;
        }
    }

    Prepared scaled(const Prepared& p) const {
        Prepared s = p;
        for (size_t m = 0; m < s.liveWeights.size(); ++m)
            for (double& w : s.liveWeights[m]) w /= largest[m];
        return s;
    }

    // The weighted figures back in the request's own weights; equities stay as they are.
    void restore(EquityResult& r) const {
        const size_t np = r.players.size();
        auto back = [&](double& x) {
            for (size_t m = 0; m < np; ++m) x *= largest[m];
        };
        for (auto& pl : r.players) {
            back(pl.win);
            back(pl.tie);
            back(pl.share);
        }
        back(r.total);
    }
};

Result<EquityResult, EquityError> runScaled(ExactMethod method, const Prepared& p, const CancelToken* cancel,
                                            const EquityProgress& progress, std::int64_t start) {
    switch (method) {
    case ExactMethod::runoutSweep:
        if (p.np == 2) return runRunoutSweep(p, weightSymmetry(p), cancel, progress, start);
        break;
    case ExactMethod::multiwaySweep: return runMultiwaySweep(p, weightSymmetry(p), cancel, progress, start);
    case ExactMethod::symmetricDeals: return runSymmetricDeals(p, cancel, progress, start);
    case ExactMethod::byDeals: break;
    }
    return runExactByDeals(p, cancel, progress, start);
}

double byDealsCost(const Prepared& p) {
    double deals = 1;
    for (const auto& live : p.liveMasks) deals *= static_cast<double>(live.size());
    const double runouts = static_cast<double>(runoutCount(52 - std::popcount(p.usedMask) - 2 * p.np, p.toDeal));
    return deals * (runouts * p.np * ExactCost::evaluation + ExactCost::dealStep);
}

}  // namespace

Result<EquityResult, EquityError> runExact(const Prepared& p, const CancelToken* cancel,
                                           const EquityProgress& progress, std::int64_t start) {
    return runExactWith(chooseExactMethod(p), p, cancel, progress, start);
}

Result<EquityResult, EquityError> runExactWith(ExactMethod method, const Prepared& p, const CancelToken* cancel,
                                               const EquityProgress& progress, std::int64_t start) {
    const WeightScale scale(p);
    if (!scale.needed) return runScaled(method, p, cancel, progress, start);
    const Prepared scaled = scale.scaled(p);
    EquityProgress restored;
    if (progress)
        restored = [&](const EquityResult& partial) {
            EquityResult r = partial;
            scale.restore(r);
            progress(r);
        };
    auto result = runScaled(method, scaled, cancel, restored, start);
    if (result) scale.restore(*result);
    return result;
}

double exactMethodCost(ExactMethod method, const Prepared& p) {
    switch (method) {
    case ExactMethod::runoutSweep:
        return p.np == 2 ? runoutSweepCost(p, weightSymmetry(p)) : std::numeric_limits<double>::infinity();
    case ExactMethod::multiwaySweep: return multiwaySweepCost(p, weightSymmetry(p));
    case ExactMethod::symmetricDeals: return symmetricDealsCost(p);
    case ExactMethod::byDeals: return byDealsCost(p);
    }
    return std::numeric_limits<double>::infinity();
}

ExactMethod chooseExactMethod(const Prepared& p) {
    ExactMethod best = ExactMethod::byDeals;
    double least = exactMethodCost(best, p);
    for (ExactMethod m : {ExactMethod::runoutSweep, ExactMethod::multiwaySweep, ExactMethod::symmetricDeals}) {
        const double c = exactMethodCost(m, p);
        if (c < least) {
            least = c;
            best = m;
        }
    }
    return best;
}

Result<EquityResult, EquityError> runExactByDeals(const Prepared& p, const CancelToken* cancel,
                                                  const EquityProgress& progress, std::int64_t start) {
    const auto& m1 = p.liveMasks[0];
    const auto& m2 = p.liveMasks[1];
    std::vector<std::uint64_t> pairs;
    for (size_t i = 0; i < m1.size(); ++i)
        for (size_t j = 0; j < m2.size(); ++j)
            if (!(m1[i] & m2[j])) pairs.push_back((static_cast<std::uint64_t>(i) << 16) | j);
    if (pairs.empty()) return fail(EquityError::cannotDeal());

    const DealSplit split = chooseSplit(p, pairs.size());
    std::vector<std::uint64_t> units;
    if (split.pieces() == 1) {
        units = std::move(pairs);
        for (auto& u : units) u <<= 16;
    } else {
        units.reserve(pairs.size() * static_cast<size_t>(split.pieces()));
        for (auto pair : pairs)
            for (int piece = 0; piece < split.pieces(); ++piece)
                units.push_back((pair << 16) | static_cast<std::uint64_t>(piece));
    }
    shuffleUnits(units);

    const ExactTotals t = runChunks(units, p.np, cancel, progress, start,
                                    [&] { return ExactWorker(p, split, cancel); });
    if (t.sums.total == 0 && !t.stopped) return fail(EquityError::cannotDeal());
    return exactResult(t.sums, p.np, start, steadyNanoseconds(), t.progress(), !t.stopped);
}

}  // namespace brindmoor
