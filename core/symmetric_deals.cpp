/*
 * Computes exact equity by enumerating the players' hole cards and scoring one deal for each class
 * of deals that suit renamings turn into each other. Classifier finds these deals in parallel,
 * split by player 1's combination, and gives each the summed weight of its class. The classes are
 * then gathered in a ClassPlan that the workers share, and each unit of work is one group of
 * runouts of one class. The renamings need to keep only the board and dead cards, as differing
 * player weights are absorbed by the class weight.
 */
#include "core/symmetric_deals.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <vector>

#include "core/combos.hpp"
#include "core/deal_scorers.hpp"
#include "core/exact_cost.hpp"
#include "core/exact_units.hpp"
#include "core/parallel_loop.hpp"
#include "core/runout_ranks.hpp"
#include "core/suit_symmetry.hpp"

namespace brindmoor {

namespace {

// The number of units aimed for: with fewer classes than this, each class's runouts are split into
// groups.
constexpr std::uint64_t wantedUnits = 4096;

// One deal standing for its class, and the summed weight products of the class's members.
struct DealClass {
    std::array<CardMask, 6> holes{};
    double weight = 0;
};

// Finds one deal of each class: of the live renamed copies of a deal, the one whose
// hole cards, player by player, form the smallest masks.
class Classifier {
public:
    Classifier(const Prepared& p, std::vector<SuitRenaming> renamings)
        : p_(p), np_(p.np), renamings_(std::move(renamings)), weights_(static_cast<size_t>(p.np)) {
        for (size_t m = 0; m < weights_.size(); ++m) {
            // Combinations that are not live stay 0, so weightOf() gives 0 for a renamed deal that
            // some player cannot hold.
            weights_[m].fill(0);
            for (size_t i = 0; i < p.liveMasks[m].size(); ++i)
                weights_[m][static_cast<size_t>(comboOfMask(p.liveMasks[m][i]))] = p.liveWeights[m][i];
        }
    }

    // The classes whose deal gives player 1 its combination `first`.
    void classify(size_t first, std::vector<DealClass>& out) const {
        std::array<CardMask, 6> holes{};
        holes[0] = p_.liveMasks[0][first];
        deal(1, p_.usedMask | holes[0], holes, out);
    }

private:
    // Gives player m each live combination that avoids the cards in `used`, then recurses. `used`
    // is passed by value and holes[m] is overwritten on the next turn, so nothing has to be
    // undone.
    void deal(int m, CardMask used, std::array<CardMask, 6>& holes, std::vector<DealClass>& out) const {
        if (m == np_ || static_cast<size_t>(m) >= holes.size()) {
            keep(holes, out);
            return;
        }
        for (CardMask c : p_.liveMasks[static_cast<size_t>(m)]) {
            if (c & used) continue;
            holes[static_cast<size_t>(m)] = c;
            deal(m + 1, used | c, holes, out);
        }
    }

    double weightOf(const std::array<CardMask, 6>& holes) const {
        double w = 1;
        for (int m = 0; m < np_; ++m) w *= weights_[static_cast<size_t>(m)][static_cast<size_t>(comboOfMask(holes[static_cast<size_t>(m)]))];
        return w;
    }

    // Keeps the deal when it is the smallest of its live copies, with the class's weight:
    // each different copy counts once, and every copy occurs equally often among the renamings.
    void keep(const std::array<CardMask, 6>& holes, std::vector<DealClass>& out) const {
        double sum = 0;
        // Counts the renamings that leave the deal as it is. If two suits are interchangeable and
        // no hole card has either, both renamings give the same deal: sum is 2w, same is 2, and
        // the weight is w. If the copies differ, same is 1 and their weights add up.
        int same = 0;
        for (const SuitRenaming& to : renamings_) {
            std::array<CardMask, 6> image{};
            for (int m = 0; m < np_; ++m) image[static_cast<size_t>(m)] = renameSuits(holes[static_cast<size_t>(m)], to);
            const double w = weightOf(image);
            if (w == 0) continue;  // a copy that is not dealt
            const auto order = std::lexicographical_compare_three_way(image.begin(), image.begin() + np_, holes.begin(),
                                                                      holes.begin() + np_);
            // A smaller live copy exists; it is enumerated too, perhaps under another first
            // combination, and carries the class instead.
            if (order < 0) return;
            if (order == 0) ++same;
            sum += w;
        }
        out.push_back({holes, sum / same});
    }

    const Prepared& p_;
    int np_;
    std::vector<SuitRenaming> renamings_;
    std::vector<std::array<double, Combos::count>> weights_;
};

struct ClassPlan {
    // A reference, so the Prepared must outlive the plan and its workers.
    const Prepared& p;
    std::vector<DealClass> classes;
    std::uint64_t runouts = 0;  // per deal
    std::uint64_t groupsPerClass = 1;
    std::uint64_t groupSize = 1;
};

// The worker of one chunk: the runouts of one class's deal, a group at a time.
class ClassWorker {
public:
    ClassWorker(const ClassPlan& plan, const CancelToken* cancel) : plan_(plan), cancel_(cancel) {}

    ExactSums sums;

    bool run(std::uint64_t unit) {
        // Units number the groups class by class: with 5 groups per class, unit 12 is group 2 of
        // class 2.
        const auto index = static_cast<size_t>(unit / plan_.groupsPerClass);
        const std::uint64_t group = unit % plan_.groupsPerClass;
        const DealClass& cls = plan_.classes[index];
        const Prepared& p = plan_.p;
        // The deck depends only on the class, so it is rebuilt just when the class changes. The
        // initial deckOf_ matches no index, which forces a build for the first unit.
        if (index != deckOf_) {
            CardMask used = p.usedMask;
            for (int m = 0; m < p.np; ++m) used |= cls.holes[static_cast<size_t>(m)];
            int d = 0;
            for (CardId c = 0; c < 52; ++c)
                if (!(used & Cards::bit(c))) deck_[static_cast<size_t>(d++)] = Cards::bit(c);
            deckSize_ = d;
            deckOf_ = index;
        }
        const std::uint64_t first = group * plan_.groupSize;
        const std::uint64_t end = std::min(first + plan_.groupSize, plan_.runouts);
        // Rounding the group size up can leave the last groups empty; they count as complete.
        if (first >= end) return true;
        RunoutWalk walk(deck_.data(), deckSize_, p.toDeal);
        walk.seek(first);
        bool complete = true;
        auto walkWith = [&](auto& scorer) {
            for (std::uint64_t r = first; r < end; ++r, walk.advance()) {
                // Polled only at runout numbers divisible by 256, to keep the check cheap. After a
                // stop, what was scored so far is still added to sums, and run() returns false.
                if ((r & 255) == 0 && cancelled(cancel_)) {
                    complete = false;
                    break;
                }
                scorer.score(p.boardMask | walk.mask());
            }
            scorer.addTo(sums, cls.weight);
        };
        if (p.np == 2) {
            HeadsUpScorer s{cls.holes[0], cls.holes[1]};
            walkWith(s);
        } else {
            // The scorer gets pointers into these arrays, so they have to live until walkWith()
            // has added the totals.
            std::array<std::int64_t, 6> win{}, tie{}, share{};
            std::array<std::uint32_t, 6> vals{};
            MultiScorer s{p.np, cls.holes.data(), vals.data(), win.data(), tie.data(), share.data()};
            walkWith(s);
        }
        return complete;
    }

private:
    const ClassPlan& plan_;
    const CancelToken* cancel_;
    size_t deckOf_ = static_cast<size_t>(-1);
    std::array<CardMask, 52> deck_{};
    int deckSize_ = 0;
};

// An upper bound on the deals: the product also counts those in which two players share a card.
double dealBound(const Prepared& p) {
    double deals = 1;
    for (const auto& live : p.liveMasks) deals *= static_cast<double>(live.size());
    return deals;
}

}  // namespace

double symmetricDealsCost(const Prepared& p) {
    // The first term is for classifying, which renames every deal in each possible way. The second
    // takes deals / renamings as the number of classes and charges each for all its runouts, one
    // evaluation per player.
    const int renamings = boardSymmetry(p).order();
    const double deals = dealBound(p);
    const double runouts = static_cast<double>(runoutCount(52 - std::popcount(p.usedMask) - 2 * p.np, p.toDeal));
    return deals * renamings * p.np * ExactCost::canonicalStep +
           deals / renamings * runouts * (p.np * ExactCost::evaluation + ExactCost::scanStep);
}

Result<EquityResult, EquityError> runSymmetricDeals(const Prepared& p, const CancelToken* cancel,
                                                    const EquityProgress& progress, std::int64_t start) {
    if (!anyPairOfFirstTwo(p)) return fail(EquityError::cannotDeal());
    const Classifier classifier(p, boardSymmetry(p).renamings());
    const size_t firsts = p.liveMasks[0].size();
    std::vector<std::vector<DealClass>> found(firsts);
    // Each index writes only its own vector in `found`, so the loop needs no lock.
    parallelLoop(static_cast<std::int64_t>(firsts), [&](std::int64_t i) {
        if (!cancelled(cancel)) classifier.classify(static_cast<size_t>(i), found[static_cast<size_t>(i)]);
    });
    // After a cancel `found` may lack classes, so no sums are built from it and the result is
    // marked incomplete.
    if (cancelled(cancel)) return exactResult(ExactSums{}, p.np, start, steadyNanoseconds(), 0, false);

    ClassPlan plan{p, {}};
    for (auto& part : found) plan.classes.insert(plan.classes.end(), part.begin(), part.end());
    if (plan.classes.empty()) return fail(EquityError::cannotDeal());
    plan.runouts = runoutCount(52 - std::popcount(p.usedMask) - 2 * p.np, p.toDeal);
    const std::uint64_t classes = plan.classes.size();
    // At least one group, and no more groups than runouts; the inner max keeps the upper limit
    // from falling below 1. With 200 classes of 44 runouts, 4096 / 200 rounds up to 21 groups and
    // 44 / 21 to a size of 3, so groups 0 to 14 cover all runouts and 15 to 20 are empty.
    plan.groupsPerClass = std::clamp<std::uint64_t>((wantedUnits + classes - 1) / classes, 1, std::max<std::uint64_t>(plan.runouts, 1));
    plan.groupSize = std::max<std::uint64_t>(1, (plan.runouts + plan.groupsPerClass - 1) / plan.groupsPerClass);

    std::vector<std::uint64_t> units(classes * plan.groupsPerClass);
    std::iota(units.begin(), units.end(), 0);
    shuffleUnits(units);
    const ExactTotals t = runChunks(units, p.np, cancel, progress, start, [&] { return ClassWorker(plan, cancel); });
    // A zero total means that nothing can be dealt only if the run was not stopped early.
    if (t.sums.total == 0 && !t.stopped) return fail(EquityError::cannotDeal());
    return exactResult(t.sums, p.np, start, steadyNanoseconds(), t.progress(), !t.stopped);
}

}  // namespace brindmoor
