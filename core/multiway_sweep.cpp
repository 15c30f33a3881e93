#include "core/multiway_sweep.hpp"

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
#include "core/runout_ranks.hpp"

namespace brindmoor {

namespace {

// Enough units that every core has work and progress moves in small steps.
constexpr std::uint64_t wantedUnits = 4096;

// A combination of one of the players dealt before the last, on the current runout.
struct Entry {
    CardMask mask = 0;
    double weight = 0;
    std::uint32_t value = 0;
    // The last player's strength levels below the value, and up to and including it.
    std::uint32_t lo = 0, hi = 0;
    std::int16_t same = -1;             // the last player's index of the same two cards, or -1
    std::array<std::int8_t, 2> col{};   // the last player's card column of each card, or -1
    std::array<std::uint8_t, 2> bit{};  // the bit position of each card in a card mask
};

// One player's live combinations with what the sweep needs of each.
struct Side {
    std::vector<CardMask> masks;
    std::vector<double> weights;
    std::vector<std::int16_t> same;
    std::vector<std::array<std::int8_t, 2>> col;
};

// How a run is laid out: which player comes last, how the work is cut, which runouts
// stand for others. Read by every worker, never changed while they run.
struct Plan {
    int np = 0;
    int depth = 0;                   // players dealt before the last: np - 1
    std::array<int, 6> order{};      // order[d]: the request's player at depth d; order[np - 1] the last
    std::array<Side, 6> side;        // in depth order
    std::array<std::int8_t, 64> colOfBit{};
    int cols = 0;                    // cards that occur in the last player's combinations
    std::vector<std::int16_t> lastAt;  // (low bit * 64 + high bit) -> the last player's index, or -1
    bool bySums = false;             // the last player's share by running sums (else one by one)
    double residue = 0;              // below this a sum of the last player's weights is rounding residue
    CardMask boardMask = 0;
    std::vector<CardMask> deck;      // the cards not on the board or dead, in id order
    int k = 0;                       // board cards to come
    std::uint64_t runouts = 0;
    std::uint64_t groupSize = 1;
    std::uint64_t groups = 0;
    std::uint64_t pieces = 1;        // the first player's combinations are shared out among this many units
    SuitBlocks symmetry;

    std::uint64_t units() const { return groups * pieces; }
};

// The work of one run, estimated; also what the method choice weighs.
struct Estimate {
    double runouts = 0;      // runouts scanned
    double scored = 0;       // runouts scored (one of each renamed set)
    double prefixDeals = 0;  // deals of the players before the last, per scored runout
    double perRunoutOneByOne = 0, perRunoutBySums = 0;
    double setup = 0;        // per scored runout and piece
    std::uint64_t pieces = 1;
};

Estimate estimate(const Prepared& p, const std::array<int, 6>& order, const SuitBlocks& symmetry) {
    Estimate e;
    const int np = p.np;
    const int deck = 52 - std::popcount(p.usedMask);
    e.runouts = static_cast<double>(runoutCount(deck, p.toDeal));
    e.scored = ExactCost::scored(e.runouts, symmetry.order());
    const auto n = [&](int d) { return static_cast<double>(p.liveMasks[static_cast<size_t>(order[static_cast<size_t>(d)])].size()); };
    e.prefixDeals = 1;
    double evaluations = 0;
    for (int d = 0; d < np; ++d) evaluations += n(d);
    for (int d = 0; d + 1 < np; ++d) e.prefixDeals *= n(d);
    const double last = n(np - 1);
    e.perRunoutOneByOne = e.prefixDeals * (ExactCost::dealStep + last * ExactCost::oneByOne);
    e.perRunoutBySums = last * std::log2(last + 1) * ExactCost::sortStep + (last + 1) * std::min(52.0, 2 * last) * ExactCost::sumsCell +
                        (evaluations - last) * std::log2(last + 1) * ExactCost::searchStep +
                        e.prefixDeals * (ExactCost::dealStep + ExactCost::bySumsLeaf * (np - 1));
    // Few runouts: the first player's combinations are shared out as well.
    const std::uint64_t groups = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::min(e.runouts, 16384.0)));
    if (groups < wantedUnits) e.pieces = std::clamp<std::uint64_t>((wantedUnits + groups - 1) / groups, 1, static_cast<std::uint64_t>(n(0)));
    e.setup = evaluations * ExactCost::evaluation;
    return e;
}

// The last player holds the most combinations; the first the next most, so that it
// can be shared out among units.
std::array<int, 6> playerOrder(const Prepared& p) {
    std::array<int, 6> order{};
    std::iota(order.begin(), order.begin() + p.np, 0);
    std::stable_sort(order.begin(), order.begin() + p.np,
                     [&](int a, int b) { return p.liveMasks[static_cast<size_t>(a)].size() > p.liveMasks[static_cast<size_t>(b)].size(); });
    // Now largest first: the largest goes last, the second largest first.
    std::array<int, 6> out{};
    out[static_cast<size_t>(p.np - 1)] = order[0];
    for (int d = 0; d + 1 < p.np; ++d) out[static_cast<size_t>(d)] = order[static_cast<size_t>(d + 1)];
    return out;
}

double cost(const Estimate& e, bool bySums) {
    const double perRunout = e.setup * static_cast<double>(e.pieces) + (bySums ? e.perRunoutBySums : e.perRunoutOneByOne);
    return e.runouts * ExactCost::scanStep + e.scored * perRunout;
}

Plan makePlan(const Prepared& p, const SuitBlocks& symmetry, MultiwayLeaf leaf) {
    Plan plan;
    plan.np = p.np;
    plan.depth = p.np - 1;
    plan.order = playerOrder(p);
    plan.symmetry = symmetry;
    plan.boardMask = p.boardMask;
    plan.k = p.toDeal;
    for (CardId c = 0; c < 52; ++c)
        if (!(p.usedMask & Cards::bit(c))) plan.deck.push_back(Cards::bit(c));
    plan.runouts = runoutCount(static_cast<int>(plan.deck.size()), plan.k);
    plan.groupSize = std::max<std::uint64_t>(1, (plan.runouts + 16383) / 16384);
    plan.groups = (plan.runouts + plan.groupSize - 1) / plan.groupSize;

    const Estimate e = estimate(p, plan.order, symmetry);
    plan.bySums = leaf == MultiwayLeaf::bySums || (leaf == MultiwayLeaf::cheaper && cost(e, true) < cost(e, false));
    plan.pieces = e.pieces;

    for (int d = 0; d < plan.np; ++d) {
        const auto m = static_cast<size_t>(plan.order[static_cast<size_t>(d)]);
        plan.side[static_cast<size_t>(d)].masks = p.liveMasks[m];
        plan.side[static_cast<size_t>(d)].weights = p.liveWeights[m];
    }
    const Side& last = plan.side[static_cast<size_t>(plan.depth)];
    plan.colOfBit.fill(-1);
    plan.lastAt.assign(64 * 64, -1);
    plan.residue = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < last.masks.size(); ++j) {
        const int lo = std::countr_zero(last.masks[j]), hi = 63 - std::countl_zero(last.masks[j]);
        for (int b : {lo, hi})
            if (plan.colOfBit[static_cast<size_t>(b)] < 0) plan.colOfBit[static_cast<size_t>(b)] = static_cast<std::int8_t>(plan.cols++);
        plan.lastAt[static_cast<size_t>(lo * 64 + hi)] = static_cast<std::int16_t>(j);
        plan.residue = std::min(plan.residue, last.weights[j] / 2);
    }
    for (int d = 0; d < plan.depth; ++d) {
        Side& s = plan.side[static_cast<size_t>(d)];
        for (CardMask m : s.masks) {
            const int lo = std::countr_zero(m), hi = 63 - std::countl_zero(m);
            s.same.push_back(plan.lastAt[static_cast<size_t>(lo * 64 + hi)]);
            s.col.push_back({plan.colOfBit[static_cast<size_t>(lo)], plan.colOfBit[static_cast<size_t>(hi)]});
        }
    }
    return plan;
}

// Weighted figures of one runout, by depth.
struct Figures {
    std::array<double, 6> win{}, tie{}, share{};
    double total = 0;
};

// The worker of one chunk. Its buffers are sized once, when the chunk starts.
class MultiwaySweeper {
public:
    MultiwaySweeper(const Plan& plan, const CancelToken* cancel) : plan_(plan), cancel_(cancel) {
        for (int d = 0; d < plan.np; ++d) entries_[static_cast<size_t>(d)].resize(plan.side[static_cast<size_t>(d)].masks.size());
        const size_t n = plan.side[static_cast<size_t>(plan.depth)].masks.size();
        lastValue_.resize(n);
        lastKeys_.resize(n);
        levels_.resize(n + 1);
        cum_.resize(n + 2);
        if (plan.bySums) cumCol_.resize((n + 2) * static_cast<size_t>(plan.cols));
        colSum_.resize(static_cast<size_t>(plan.cols));
    }

    ExactSums sums;

    bool run(std::uint64_t unit) {
        const std::uint64_t group = unit / plan_.pieces;
        const auto piece = static_cast<size_t>(unit % plan_.pieces);
        const std::uint64_t first = group * plan_.groupSize;
        const std::uint64_t end = std::min(first + plan_.groupSize, plan_.runouts);
        RunoutWalk walk(plan_.deck.data(), static_cast<int>(plan_.deck.size()), plan_.k);
        walk.seek(first);
        for (std::uint64_t r = first; r < end; ++r, walk.advance()) {
            if (cancelled(cancel_)) return false;
            const CardMask runout = walk.mask();
            if (!plan_.symmetry.canonical(runout)) continue;
            if (r != prepared_) {
                setUp(runout);
                prepared_ = r;
            }
            f_ = Figures{};
            if (!dealFirst(piece)) return false;
            add(static_cast<double>(plan_.symmetry.orbit(runout)));
        }
        return true;
    }

private:
    // Evaluates every live combination on the runout and, for running sums, orders the
    // last player's combinations by strength.
    void setUp(CardMask runout) {
        const CardMask board = plan_.boardMask | runout;
        for (int d = 0; d < plan_.depth; ++d) {
            const Side& s = plan_.side[static_cast<size_t>(d)];
            auto& out = entries_[static_cast<size_t>(d)];
            size_t n = 0;
            for (size_t i = 0; i < s.masks.size(); ++i) {
                if (s.masks[i] & runout) continue;
                Entry& e = out[n++];
                e.mask = s.masks[i];
                e.weight = s.weights[i];
                e.value = evaluate(board | s.masks[i]);
                e.same = s.same[i];
                e.col = s.col[i];
                e.bit = {static_cast<std::uint8_t>(std::countr_zero(s.masks[i])),
                         static_cast<std::uint8_t>(63 - std::countl_zero(s.masks[i]))};
            }
            count_[static_cast<size_t>(d)] = n;
        }
        const Side& last = plan_.side[static_cast<size_t>(plan_.depth)];
        auto& lastEntries = entries_[static_cast<size_t>(plan_.depth)];
        size_t n = 0;
        for (size_t j = 0; j < last.masks.size(); ++j) {
            if (last.masks[j] & runout) {
                lastValue_[j] = 0;  // no strength value is 0: this combination is not live here
                continue;
            }
            const std::uint32_t v = evaluate(board | last.masks[j]);
            lastValue_[j] = v;
            Entry& e = lastEntries[n++];
            e.mask = last.masks[j];
            e.weight = last.weights[j];
            e.value = v;
            e.col = {plan_.colOfBit[static_cast<size_t>(std::countr_zero(last.masks[j]))],
                     plan_.colOfBit[static_cast<size_t>(63 - std::countl_zero(last.masks[j]))]};
        }
        count_[static_cast<size_t>(plan_.depth)] = n;
        if (plan_.bySums) orderLast();
    }

    // Strength levels of the last player and, per level, its weight below that level
    // in all and per card.
    void orderLast() {
        const auto& lastEntries = entries_[static_cast<size_t>(plan_.depth)];
        const size_t n = count_[static_cast<size_t>(plan_.depth)];
        const auto cols = static_cast<size_t>(plan_.cols);
        for (size_t j = 0; j < n; ++j) lastKeys_[j] = (static_cast<std::uint64_t>(lastEntries[j].value) << 32) | j;
        std::sort(lastKeys_.begin(), lastKeys_.begin() + static_cast<std::ptrdiff_t>(n));
        std::fill(colSum_.begin(), colSum_.end(), 0.0);
        double sum = 0;
        size_t level = 0;
        for (size_t a = 0; a < n;) {
            const auto value = static_cast<std::uint32_t>(lastKeys_[a] >> 32);
            levels_[level] = value;
            cum_[level] = sum;
            std::copy(colSum_.begin(), colSum_.end(), cumCol_.begin() + static_cast<std::ptrdiff_t>(level * cols));
            for (; a < n && static_cast<std::uint32_t>(lastKeys_[a] >> 32) == value; ++a) {
                const Entry& e = lastEntries[lastKeys_[a] & 0xFFFFFFFF];
                sum += e.weight;
                colSum_[static_cast<size_t>(e.col[0])] += e.weight;
                colSum_[static_cast<size_t>(e.col[1])] += e.weight;
            }
            ++level;
        }
        levelCount_ = level;
        cum_[level] = sum;
        std::copy(colSum_.begin(), colSum_.end(), cumCol_.begin() + static_cast<std::ptrdiff_t>(level * cols));
        for (int d = 0; d < plan_.depth; ++d) {
            auto& entries = entries_[static_cast<size_t>(d)];
            for (size_t i = 0; i < count_[static_cast<size_t>(d)]; ++i) {
                Entry& e = entries[i];
                const auto at = std::lower_bound(levels_.begin(), levels_.begin() + static_cast<std::ptrdiff_t>(level), e.value);
                e.lo = static_cast<std::uint32_t>(at - levels_.begin());
                e.hi = e.lo + (e.lo < level && levels_[e.lo] == e.value ? 1 : 0);
            }
        }
    }

    bool dealFirst(size_t piece) {
        const auto& entries = entries_[0];
        const size_t n = count_[0];
        for (size_t i = piece; i < n; i += plan_.pieces) {
            if (cancelled(cancel_)) return false;
            const Entry& e = entries[i];
            held_[0] = &e;
            top_[0] = 0;
            pushPairs(0, e);
            if (plan_.depth == 1) leaf(e.mask, e.weight, e.value, 1u, e);
            else deal(1, e.mask, e.weight, e.value, 1u, &e);
        }
        return true;
    }

    // Deals the player at depth d over the deal so far.
    void deal(int d, CardMask used, double w, std::uint32_t best, unsigned holders, const Entry* bestEntry) {
        const auto& entries = entries_[static_cast<size_t>(d)];
        const size_t n = count_[static_cast<size_t>(d)];
        const bool lastBefore = d + 1 == plan_.depth;
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries[i];
            if (e.mask & used) continue;
            held_[static_cast<size_t>(d)] = &e;
            top_[static_cast<size_t>(d)] = top_[static_cast<size_t>(d - 1)] + pushed_[static_cast<size_t>(d - 1)];
            pushPairs(d, e);
            std::uint32_t b = best;
            unsigned h = holders;
            const Entry* be = bestEntry;
            if (e.value > b) {
                b = e.value;
                h = 1u << d;
                be = &e;
            } else if (e.value == b) {
                h |= 1u << d;
            }
            if (lastBefore) leaf(used | e.mask, w * e.weight, b, h, *be);
            else deal(d + 1, used | e.mask, w * e.weight, b, h, be);
        }
    }

    // The last player's combinations made of two cards held before it: they are taken
    // out twice, once per card, and must be put back once.
    void pushPairs(int d, const Entry& e) {
        int pushed = 0;
        if (plan_.bySums) {
            const size_t base = static_cast<size_t>(top_[static_cast<size_t>(d)]);
            auto push = [&](int j) {
                if (j >= 0 && lastValue_[static_cast<size_t>(j)] != 0) pairs_[base + static_cast<size_t>(pushed++)] = static_cast<std::int16_t>(j);
            };
            push(e.same);
            if (e.col[0] >= 0 || e.col[1] >= 0)
                for (int o = 0; o < d; ++o) {
                    const Entry& h = *held_[static_cast<size_t>(o)];
                    for (int a = 0; a < 2; ++a) {
                        if (e.col[static_cast<size_t>(a)] < 0) continue;
                        for (int b = 0; b < 2; ++b) {
                            if (h.col[static_cast<size_t>(b)] < 0) continue;
                            const int x = e.bit[static_cast<size_t>(a)], y = h.bit[static_cast<size_t>(b)];
                            push(plan_.lastAt[static_cast<size_t>(std::min(x, y) * 64 + std::max(x, y))]);
                        }
                    }
                }
        }
        pushed_[static_cast<size_t>(d)] = pushed;
    }

    double clean(double x) const { return x < plan_.residue ? 0 : x; }

    // All players but the last are dealt: the last player's weight below, at and above
    // the best value, then the figures.
    void leaf(CardMask used, double w, std::uint32_t best, unsigned holders, const Entry& bestEntry) {
        double below = 0, at = 0, above = 0;
        const auto& lastEntries = entries_[static_cast<size_t>(plan_.depth)];
        if (!plan_.bySums) {
            const size_t n = count_[static_cast<size_t>(plan_.depth)];
            for (size_t j = 0; j < n; ++j) {
                const Entry& e = lastEntries[j];
                const double x = (e.mask & used) ? 0.0 : e.weight;
                below += e.value < best ? x : 0.0;
                at += e.value == best ? x : 0.0;
                above += e.value > best ? x : 0.0;
            }
        } else {
            const auto cols = static_cast<size_t>(plan_.cols);
            const double* rowLo = cumCol_.data() + bestEntry.lo * cols;
            const double* rowHi = cumCol_.data() + bestEntry.hi * cols;
            const double* rowAll = cumCol_.data() + levelCount_ * cols;
            double sLo = cum_[bestEntry.lo], sHi = cum_[bestEntry.hi], sAll = cum_[levelCount_];
            for (int d = 0; d < plan_.depth; ++d) {
                const Entry& h = *held_[static_cast<size_t>(d)];
                for (std::int8_t c : h.col) {
                    if (c < 0) continue;
                    sLo -= rowLo[c];
                    sHi -= rowHi[c];
                    sAll -= rowAll[c];
                }
            }
            const int pairs = top_[static_cast<size_t>(plan_.depth - 1)] + pushed_[static_cast<size_t>(plan_.depth - 1)];
            const Side& last = plan_.side[static_cast<size_t>(plan_.depth)];
            for (int q = 0; q < pairs; ++q) {
                const auto j = static_cast<size_t>(pairs_[static_cast<size_t>(q)]);
                const double x = last.weights[j];
                const std::uint32_t v = lastValue_[j];
                sAll += x;
                if (v < best) sLo += x;
                if (v <= best) sHi += x;
            }
            below = clean(sLo);
            at = clean(sHi - sLo);
            above = clean(sAll - sHi);
        }
        const int k = std::popcount(holders);
        const auto lastDepth = static_cast<size_t>(plan_.depth);
        f_.total += w * (below + at + above);
        f_.win[lastDepth] += w * above;
        f_.tie[lastDepth] += w * at;
        f_.share[lastDepth] += w * (above + at / (k + 1));
        if (k == 1) {
            const auto h = static_cast<size_t>(std::countr_zero(holders));
            f_.win[h] += w * below;
            f_.tie[h] += w * at;
            f_.share[h] += w * (below + at * 0.5);
        } else {
            const double share = w * (below / k + at / (k + 1));
            for (unsigned rest = holders; rest; rest &= rest - 1) {
                const auto h = static_cast<size_t>(std::countr_zero(rest));
                f_.tie[h] += w * (below + at);
                f_.share[h] += share;
            }
        }
    }

    // Adds the runout's figures, counted `times` times, to the chunk's sums.
    void add(double times) {
        for (int d = 0; d < plan_.np; ++d) {
            const auto m = static_cast<size_t>(plan_.order[static_cast<size_t>(d)]);
            sums.win[m] += times * f_.win[static_cast<size_t>(d)];
            sums.tie[m] += times * f_.tie[static_cast<size_t>(d)];
            sums.share[m] += times * f_.share[static_cast<size_t>(d)];
        }
        sums.total += times * f_.total;
    }

    const Plan& plan_;
    const CancelToken* cancel_;
    std::uint64_t prepared_ = std::numeric_limits<std::uint64_t>::max();
    std::array<std::vector<Entry>, 6> entries_;
    std::array<size_t, 6> count_{};
    std::vector<std::uint32_t> lastValue_;  // per combination of the last player: its value here, 0 when not live
    std::vector<std::uint64_t> lastKeys_;
    std::vector<std::uint32_t> levels_;
    size_t levelCount_ = 0;
    std::vector<double> cum_, cumCol_, colSum_;
    std::array<const Entry*, 6> held_{};
    std::array<int, 6> top_{}, pushed_{};
    std::array<std::int16_t, 64> pairs_{};
    Figures f_;
};

}  // namespace

double multiwaySweepCost(const Prepared& p, const SuitBlocks& symmetry) {
    const Estimate e = estimate(p, playerOrder(p), symmetry);
    return std::min(cost(e, true), cost(e, false));
}

Result<EquityResult, EquityError> runMultiwaySweep(const Prepared& p, const SuitBlocks& symmetry,
                                                   const CancelToken* cancel, const EquityProgress& progress,
                                                   std::int64_t start, MultiwayLeaf leaf) {
    if (!anyPairOfFirstTwo(p)) return fail(EquityError::cannotDeal());
    const Plan plan = makePlan(p, symmetry, leaf);
    std::vector<std::uint64_t> groups(plan.groups);
    std::iota(groups.begin(), groups.end(), 0);
    shuffleUnits(groups);
    // The pieces of one group stand together, so that a chunk prepares each runout once.
    std::vector<std::uint64_t> units;
    units.reserve(plan.units());
    for (std::uint64_t g : groups)
        for (std::uint64_t piece = 0; piece < plan.pieces; ++piece) units.push_back(g * plan.pieces + piece);

    const ExactTotals t =
        runChunks(units, p.np, cancel, progress, start, [&] { return MultiwaySweeper(plan, cancel); });
    if (t.sums.total == 0 && !t.stopped) return fail(EquityError::cannotDeal());
    return exactResult(t.sums, p.np, start, steadyNanoseconds(), t.progress(), !t.stopped);
}

}  // namespace brindmoor
