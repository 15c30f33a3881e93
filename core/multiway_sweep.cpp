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
#include "core/canonical_runouts.hpp"
#include "core/runout_ranks.hpp"

namespace brindmoor {

namespace {

// The last player's share by bits takes at most this many distinct weights.
constexpr double maxClasses = 4;

// Enough units that every core has work and progress moves in small steps.
constexpr std::uint64_t wantedUnits = 2048;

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
    // The last player's combinations that share a card with it, as bits in order of
    // strength on the current runout (the last player's share by bits).
    std::uint64_t block = 0;
    std::uint8_t weightClass = 0;  // of a combination of the last player: its weight's class
};

// One player's live combinations with what the sweep needs of each; their values
// are filled in per runout.
struct Side {
    std::vector<Entry> entries;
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
    MultiwayLeaf leaf = MultiwayLeaf::oneByOne;  // how the last player's share is found; never `cheaper`
    // By bits: the distinct weights of the last player and each combination's weight class.
    std::vector<double> classWeight;
    double residue = 0;              // below this a sum of the last player's weights is rounding residue
    CardMask boardMask = 0;
    CanonicalRunouts runouts;
    // A runout's deals are shared out among pieces = firstStep * secondStep units: piece
    // q takes the first player's combinations q mod firstStep, q mod firstStep +
    // firstStep ... and the second player's combinations q / firstStep, q / firstStep
    // + secondStep ...
    std::uint64_t pieces = 1;
    std::uint64_t firstStep = 1, secondStep = 1;

    Plan(const Prepared& p, const SuitBlocks& symmetry) : runouts(p.usedMask, p.toDeal, symmetry) {}
    std::uint64_t units() const { return runouts.units() * pieces; }
};

// The work of one run, estimated; also what the method choice weighs.
struct Estimate {
    double runouts = 0;      // runouts scanned
    double scored = 0;       // runouts scored (one of each renamed set)
    double prefixDeals = 0;  // deals of the players before the last, per scored runout
    double perRunoutOneByOne = 0, perRunoutBySums = 0, perRunoutByBits = 0;
    bool byBitsFits = false;  // at most 64 combinations of the last player, of few distinct weights
    double setup = 0;        // per scored runout and piece
    double first = 1, second = 1;  // combinations of the first two players
    bool singleRunouts = false;    // each unit of runouts is one runout
    double units = 1;              // units of runouts
};

Estimate estimate(const Prepared& p, const std::array<int, 6>& order, const SuitBlocks& symmetry,
                  const CanonicalRunouts& runouts) {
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
    const auto& lastWeights = p.liveWeights[static_cast<size_t>(order[static_cast<size_t>(np - 1)])];
    std::vector<double> distinct(lastWeights);
    std::sort(distinct.begin(), distinct.end());
    const auto classes = static_cast<double>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    e.byBitsFits = lastWeights.size() <= 64 && classes <= maxClasses;
    e.perRunoutByBits = last * std::log2(last + 1) * ExactCost::sortStep + (evaluations - last) * ExactCost::bitsSetup +
                        e.prefixDeals * (ExactCost::dealStep + ExactCost::bitsLeaf * classes);
    e.setup = evaluations * ExactCost::evaluation;
    e.first = n(0);
    e.second = np > 2 ? n(1) : 1;
    e.singleRunouts = runouts.singleRunouts();
    e.units = static_cast<double>(std::max<std::uint64_t>(runouts.units(), 1));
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

double leafCost(const Estimate& e, MultiwayLeaf leaf) {
    if (leaf == MultiwayLeaf::bySums) return e.perRunoutBySums;
    if (leaf == MultiwayLeaf::byBits) return e.byBitsFits ? e.perRunoutByBits : std::numeric_limits<double>::infinity();
    return e.perRunoutOneByOne;
}

// How many pieces each runout's deals are cut into: when the runouts are few, enough
// for every core and for progress in small steps; when one runout is much work, so
// much that a piece stays short.
std::array<std::uint64_t, 2> pieces(const Estimate& e, MultiwayLeaf leaf) {
    if (!e.singleRunouts) return {1, 1};
    double want = 1;
    if (e.units < static_cast<double>(wantedUnits) / 4) want = std::ceil(static_cast<double>(wantedUnits) / e.units);
    const double work = leafCost(e, leaf);
    if (std::isfinite(work)) want = std::max(want, std::ceil(work / ExactCost::pieceWork));
    const double first = std::clamp(want, 1.0, e.first);
    const double second = std::clamp(std::ceil(want / first), 1.0, e.second);
    return {static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(second)};
}

double cost(const Estimate& e, MultiwayLeaf leaf) {
    const auto [first, second] = pieces(e, leaf);
    const double perRunout = e.setup * static_cast<double>(first * second) + leafCost(e, leaf);
    return ExactCost::scan(e.runouts, e.scored) + e.scored * perRunout;
}

// The cheapest way of finding the last player's share.
MultiwayLeaf cheapestLeaf(const Estimate& e) {
    MultiwayLeaf best = MultiwayLeaf::oneByOne;
    for (MultiwayLeaf leaf : {MultiwayLeaf::bySums, MultiwayLeaf::byBits})
        if (cost(e, leaf) < cost(e, best)) best = leaf;
    return best;
}

void makePlan(Plan& plan, const Prepared& p, const SuitBlocks& symmetry, MultiwayLeaf leaf) {
    plan.np = p.np;
    plan.depth = p.np - 1;
    plan.order = playerOrder(p);
    plan.boardMask = p.boardMask;

    const Estimate e = estimate(p, plan.order, symmetry, plan.runouts);
    plan.leaf = leaf == MultiwayLeaf::cheaper || (leaf == MultiwayLeaf::byBits && !e.byBitsFits) ? cheapestLeaf(e) : leaf;
    const auto [first, second] = pieces(e, plan.leaf);
    plan.firstStep = first;
    plan.secondStep = second;
    plan.pieces = first * second;

    plan.colOfBit.fill(-1);
    plan.lastAt.assign(64 * 64, -1);
    plan.residue = std::numeric_limits<double>::infinity();
    const auto lastPlayer = static_cast<size_t>(plan.order[static_cast<size_t>(plan.depth)]);
    for (size_t j = 0; j < p.liveMasks[lastPlayer].size(); ++j) {
        const CardMask m = p.liveMasks[lastPlayer][j];
        const int lo = std::countr_zero(m), hi = 63 - std::countl_zero(m);
        for (int b : {lo, hi})
            if (plan.colOfBit[static_cast<size_t>(b)] < 0) plan.colOfBit[static_cast<size_t>(b)] = static_cast<std::int8_t>(plan.cols++);
        plan.lastAt[static_cast<size_t>(lo * 64 + hi)] = static_cast<std::int16_t>(j);
        plan.residue = std::min(plan.residue, p.liveWeights[lastPlayer][j] / 2);
    }
    std::vector<std::uint8_t> classOf;
    for (double w : p.liveWeights[lastPlayer]) {
        auto at = std::find(plan.classWeight.begin(), plan.classWeight.end(), w);
        if (at == plan.classWeight.end()) at = plan.classWeight.insert(at, w);
        classOf.push_back(static_cast<std::uint8_t>(at - plan.classWeight.begin()));
    }
    for (int d = 0; d < plan.np; ++d) {
        const auto m = static_cast<size_t>(plan.order[static_cast<size_t>(d)]);
        auto& entries = plan.side[static_cast<size_t>(d)].entries;
        for (size_t i = 0; i < p.liveMasks[m].size(); ++i) {
            Entry e;
            e.mask = p.liveMasks[m][i];
            e.weight = p.liveWeights[m][i];
            const int lo = std::countr_zero(e.mask), hi = 63 - std::countl_zero(e.mask);
            e.bit = {static_cast<std::uint8_t>(lo), static_cast<std::uint8_t>(hi)};
            e.col = {plan.colOfBit[static_cast<size_t>(lo)], plan.colOfBit[static_cast<size_t>(hi)]};
            e.same = plan.lastAt[static_cast<size_t>(lo * 64 + hi)];
            if (d == plan.depth) e.weightClass = classOf[i];
            entries.push_back(e);
        }
    }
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
        for (int d = 0; d < plan.np; ++d) entries_[static_cast<size_t>(d)].resize(plan.side[static_cast<size_t>(d)].entries.size());
        const size_t n = plan.side[static_cast<size_t>(plan.depth)].entries.size();
        lastValue_.resize(n);
        lastMask_.resize(n);
        lastWeight_.resize(n);
        lastLive_.resize(n);
        lastKeys_.resize(n);
        levels_.resize(n + 1);
        cum_.resize(n + 2);
        if (plan.leaf == MultiwayLeaf::bySums) cumCol_.resize((n + 2) * static_cast<size_t>(plan.cols));
        colSum_.resize(static_cast<size_t>(plan.cols));
    }

    ExactSums sums;

    bool run(std::uint64_t unit) {
        const std::uint64_t prefix = unit / plan_.pieces;
        const auto piece = static_cast<size_t>(unit % plan_.pieces);
        bool stopped = false;
        plan_.runouts.forEach(
            prefix,
            [&](CardMask runout, int copies) {
                if (stopped) return;
                if (!prepared_ || runout != preparedRunout_) {
                    setUp(runout);
                    prepared_ = true;
                    preparedRunout_ = runout;
                }
                f_ = Figures{};
                if (!dealFirst(piece)) stopped = true;
                add(static_cast<double>(copies));
            },
            [&] { return stopped || (stopped = cancelled(cancel_)); });
        return !stopped;
    }

private:
    // Evaluates every live combination on the runout and, for running sums, orders the
    // last player's combinations by strength.
    void setUp(CardMask runout) {
        const PreparedBoard board(plan_.boardMask | runout);
        for (int d = 0; d < plan_.depth; ++d) {
            auto& out = entries_[static_cast<size_t>(d)];
            size_t n = 0;
            for (const Entry& e : plan_.side[static_cast<size_t>(d)].entries) {
                if (e.mask & runout) continue;
                Entry& x = out[n++];
                x = e;
                x.value = board.evaluate(e.mask);
            }
            count_[static_cast<size_t>(d)] = n;
        }
        const auto& last = plan_.side[static_cast<size_t>(plan_.depth)].entries;
        auto& lastEntries = entries_[static_cast<size_t>(plan_.depth)];
        size_t n = 0;
        for (size_t j = 0; j < last.size(); ++j) {
            const Entry& e = last[j];
            if (e.mask & runout) {
                lastValue_[j] = 0;  // no strength value is 0: this combination is not live here
                continue;
            }
            const std::uint32_t v = board.evaluate(e.mask);
            lastValue_[j] = v;
            if (plan_.leaf != MultiwayLeaf::oneByOne) {
                Entry& x = lastEntries[n];
                x = e;
                x.value = v;
            } else {
                lastMask_[n] = e.mask;
                lastWeight_[n] = e.weight;
                lastLive_[n] = v;
            }
            ++n;
        }
        count_[static_cast<size_t>(plan_.depth)] = n;
        if (plan_.leaf == MultiwayLeaf::bySums) orderLast();
        if (plan_.leaf == MultiwayLeaf::byBits) orderLastBits();
    }

    // The last player's combinations as bits in order of strength: per card the bits
    // of the combinations that hold it, per weight class its bits, and for every
    // combination of the other players the positions below and up to its value.
    void orderLastBits() {
        const auto& lastEntries = entries_[static_cast<size_t>(plan_.depth)];
        const size_t n = count_[static_cast<size_t>(plan_.depth)];
        for (size_t j = 0; j < n; ++j) lastKeys_[j] = (static_cast<std::uint64_t>(lastEntries[j].value) << 32) | j;
        std::sort(lastKeys_.begin(), lastKeys_.begin() + static_cast<std::ptrdiff_t>(n));
        cardBits_.fill(0);
        classBits_.fill(0);
        for (size_t q = 0; q < n; ++q) {
            const Entry& e = lastEntries[lastKeys_[q] & 0xFFFFFFFF];
            const std::uint64_t bit = std::uint64_t{1} << q;
            levels_[q] = e.value;
            cardBits_[e.bit[0]] |= bit;
            cardBits_[e.bit[1]] |= bit;
            classBits_[e.weightClass] |= bit;
        }
        liveBits_ = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        placeAmongLevels(n, true);
    }

    // Places each live combination of the players before the last among the first `n`
    // entries of `levels_`, the last player's values in order: how many lie below its
    // value and how many up to it; with `blocks`, also the bits of the last player's
    // combinations that share a card with it.
    void placeAmongLevels(size_t n, bool blocks) {
        const auto begin = levels_.begin(), end = levels_.begin() + static_cast<std::ptrdiff_t>(n);
        for (int d = 0; d < plan_.depth; ++d) {
            auto& entries = entries_[static_cast<size_t>(d)];
            for (size_t i = 0; i < count_[static_cast<size_t>(d)]; ++i) {
                Entry& e = entries[i];
                const auto at = std::lower_bound(begin, end, e.value);
                e.lo = static_cast<std::uint32_t>(at - begin);
                e.hi = static_cast<std::uint32_t>(std::upper_bound(at, end, e.value) - begin);
                if (blocks) e.block = cardBits_[e.bit[0]] | cardBits_[e.bit[1]];
            }
        }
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
        placeAmongLevels(level, false);
    }

    // The deals of the players before the last, on the current runout, for one piece of
    // the first player's combinations; false when the cancel flag stopped them.
    bool dealFirst(size_t piece) {
        switch (plan_.leaf) {
        case MultiwayLeaf::bySums: return dealFirstBy<MultiwayLeaf::bySums>(piece);
        case MultiwayLeaf::byBits: return dealFirstBy<MultiwayLeaf::byBits>(piece);
        default: return dealFirstBy<MultiwayLeaf::oneByOne>(piece);
        }
    }

    template <MultiwayLeaf Leaf>
    bool dealFirstBy(size_t piece) {
        switch (plan_.depth) {
        case 1: return dealFirstAt<Leaf, 1>(piece);
        case 2: return dealFirstAt<Leaf, 2>(piece);
        case 3: return dealFirstAt<Leaf, 3>(piece);
        case 4: return dealFirstAt<Leaf, 4>(piece);
        default: return dealFirstAt<Leaf, 5>(piece);
        }
    }

    template <MultiwayLeaf Leaf, int Depth>
    bool dealFirstAt(size_t piece) {
        const auto& entries = entries_[0];
        const size_t n = count_[0];
        secondFrom_ = piece / plan_.firstStep;
        stop_ = false;
        for (size_t i = piece % plan_.firstStep; i < n; i += plan_.firstStep) {
            if (cancelled(cancel_)) return false;
            const Entry& e = entries[i];
            held_[0] = &e;
            top_[0] = 0;
            if constexpr (Leaf == MultiwayLeaf::bySums) pushPairs(0, e);
            if constexpr (Depth == 1) leaf<Leaf, Depth>(e.mask, e.block, e.weight, e.value, 1u, e);
            else deal<Leaf, Depth, 1>(e.mask, e.block, e.weight, e.value, 1u, &e);
            if (stop_) return false;
        }
        return true;
    }

    // Deals the player at depth D over the deal so far.
    template <MultiwayLeaf Leaf, int Depth, int D>
    void deal(CardMask used, std::uint64_t blocked, double w, std::uint32_t best, unsigned holders,
              const Entry* bestEntry) {
        const auto& entries = entries_[D];
        const size_t n = count_[D];
        const size_t from = D == 1 ? secondFrom_ : 0, step = D == 1 ? plan_.secondStep : 1;
        for (size_t i = from; i < n; i += step) {
            const Entry& e = entries[i];
            if (e.mask & used) continue;
            // Many players: the deals below any player but the one before the last can be long work.
            if constexpr (Depth > D + 1) {
                if (cancelled(cancel_)) {
                    stop_ = true;
                    return;
                }
            }
            if constexpr (Leaf == MultiwayLeaf::bySums) {
                held_[D] = &e;
                top_[D] = top_[D - 1] + pushed_[D - 1];
                pushPairs(D, e);
            }
            std::uint32_t b = best;
            unsigned h = holders;
            const Entry* be = bestEntry;
            if (e.value > b) {
                b = e.value;
                h = 1u << D;
                be = &e;
            } else if (e.value == b) {
                h |= 1u << D;
            }
            if constexpr (D + 1 == Depth) leaf<Leaf, Depth>(used | e.mask, blocked | e.block, w * e.weight, b, h, *be);
            else {
                deal<Leaf, Depth, D + 1>(used | e.mask, blocked | e.block, w * e.weight, b, h, be);
                if (stop_) return;
            }
        }
    }

    // The last player's combinations made of two cards held before it: they are taken
    // out twice, once per card, and must be put back once.
    void pushPairs(int d, const Entry& e) {
        int pushed = 0;
        if (plan_.leaf == MultiwayLeaf::bySums) {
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
    template <MultiwayLeaf Leaf, int Depth>
    void leaf(CardMask used, std::uint64_t blocked, double w, std::uint32_t best, unsigned holders,
              const Entry& bestEntry) {
        double below = 0, at = 0, above = 0;
        if constexpr (Leaf == MultiwayLeaf::byBits) {
            const std::uint64_t open = liveBits_ & ~blocked;
            const std::uint64_t lo = bestEntry.lo == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bestEntry.lo) - 1;
            const std::uint64_t hi = bestEntry.hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bestEntry.hi) - 1;
            for (size_t c = 0; c < plan_.classWeight.size(); ++c) {
                const std::uint64_t mine = open & classBits_[c];
                const double x = plan_.classWeight[c];
                below += x * std::popcount(mine & lo);
                at += x * std::popcount(mine & hi & ~lo);
                above += x * std::popcount(mine & ~hi);
            }
        } else if constexpr (Leaf == MultiwayLeaf::oneByOne) {
            const size_t n = count_[Depth];
            const CardMask* masks = lastMask_.data();
            const double* weights = lastWeight_.data();
            const std::uint32_t* values = lastLive_.data();
            for (size_t j = 0; j < n; ++j) {
                const double x = (masks[j] & used) ? 0.0 : weights[j];
                below += values[j] < best ? x : 0.0;
                at += values[j] == best ? x : 0.0;
                above += values[j] > best ? x : 0.0;
            }
        } else {
            const auto cols = static_cast<size_t>(plan_.cols);
            const double* rowLo = cumCol_.data() + bestEntry.lo * cols;
            const double* rowHi = cumCol_.data() + bestEntry.hi * cols;
            const double* rowAll = cumCol_.data() + levelCount_ * cols;
            double sLo = cum_[bestEntry.lo], sHi = cum_[bestEntry.hi], sAll = cum_[levelCount_];
            for (int d = 0; d < Depth; ++d) {
                const Entry& h = *held_[static_cast<size_t>(d)];
                for (std::int8_t c : h.col) {
                    if (c < 0) continue;
                    sLo -= rowLo[c];
                    sHi -= rowHi[c];
                    sAll -= rowAll[c];
                }
            }
            const int pairs = top_[Depth - 1] + pushed_[Depth - 1];
            const auto& last = plan_.side[Depth].entries;
            for (int q = 0; q < pairs; ++q) {
                const auto j = static_cast<size_t>(pairs_[static_cast<size_t>(q)]);
                const double x = last[j].weight;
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
        constexpr auto lastDepth = static_cast<size_t>(Depth);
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
    size_t secondFrom_ = 0;  // where the second player's combinations start in this piece
    bool stop_ = false;      // the cancel flag was seen inside the deals
    bool prepared_ = false;  // the buffers hold the figures of `preparedRunout_`
    CardMask preparedRunout_ = 0;
    std::array<std::vector<Entry>, 6> entries_;
    std::array<size_t, 6> count_{};
    std::vector<std::uint32_t> lastValue_;  // per combination of the last player: its value here, 0 when not live
    // The last player's live combinations here, one by one: masks, weights and values.
    std::vector<CardMask> lastMask_;
    std::vector<double> lastWeight_;
    std::vector<std::uint32_t> lastLive_;
    std::vector<std::uint64_t> lastKeys_;
    std::vector<std::uint32_t> levels_;
    size_t levelCount_ = 0;
    std::vector<double> cum_, cumCol_, colSum_;
    std::array<std::uint64_t, 64> cardBits_{};
    std::array<std::uint64_t, 4> classBits_{};
    std::uint64_t liveBits_ = 0;
    std::array<const Entry*, 6> held_{};
    std::array<int, 6> top_{}, pushed_{};
    std::array<std::int16_t, 64> pairs_{};
    Figures f_;
};

}  // namespace

double multiwaySweepCost(const Prepared& p, const SuitBlocks& symmetry, MultiwayLeaf leaf) {
    const Estimate e = estimate(p, playerOrder(p), symmetry, CanonicalRunouts(p.usedMask, p.toDeal, symmetry));
    return cost(e, leaf == MultiwayLeaf::cheaper ? cheapestLeaf(e) : leaf);
}

Result<EquityResult, EquityError> runMultiwaySweep(const Prepared& p, const SuitBlocks& symmetry,
                                                   const CancelToken* cancel, const EquityProgress& progress,
                                                   std::int64_t start, MultiwayLeaf leaf) {
    if (!anyPairOfFirstTwo(p)) return fail(EquityError::cannotDeal());
    Plan plan(p, symmetry);
    makePlan(plan, p, symmetry, leaf);
    std::vector<std::uint64_t> prefixes(plan.runouts.units());
    std::iota(prefixes.begin(), prefixes.end(), 0);
    shuffleUnits(prefixes);
    // The pieces of one unit of runouts stand together, so that a chunk prepares each runout once.
    std::vector<std::uint64_t> units;
    units.reserve(plan.units());
    for (std::uint64_t g : prefixes)
        for (std::uint64_t piece = 0; piece < plan.pieces; ++piece) units.push_back(g * plan.pieces + piece);

    const ExactTotals t =
        runChunks(units, p.np, cancel, progress, start, [&] { return MultiwaySweeper(plan, cancel); });
    if (t.sums.total == 0 && !t.stopped) return fail(EquityError::cannotDeal());
    return exactResult(t.sums, p.np, start, steadyNanoseconds(), t.progress(), !t.stopped);
}

}  // namespace brindmoor
