/*
 * Checks the betting rules, then grows the tree depth first by mutual recursion: a decision node
 * adds its replies, a finished street leads through a chance node to the next one, and folds and
 * showdowns are leaves. A node is appended before its descendants, but its child and action lists
 * are written only once they all exist, which keeps each list contiguous. When the node limit is
 * hit, -1 travels up through every caller and the overflow flag turns the result into an error.
 */
#include "solver/tree_builder.hpp"

#include <algorithm>
#include <cmath>

#include "core/fmt.hpp"

namespace brindmoor {

namespace {

// Slack for comparing chip amounts, so that rounding errors do not make equal commitments look
// like a bet.
constexpr double eps = 1e-9;

SolverError configError(const char* sentence) { return SolverError::config(sentence); }

}  // namespace

Result<SolverTree, SolverError> SolverTree::build(const SolverTreeConfig& config, int boardCount) {
    if (boardCount < 3 || boardCount > 5)
        return fail(SolverError::board("The solver needs a board of 3, 4 or 5 cards."));
    // The checks are written as negated conditions so that NaN, which fails every comparison, is
    // rejected too.
    if (!(config.pot > 0)) return fail(configError("The pot must be more than 0."));
    if (!(config.stack >= 0)) return fail(configError("The stack cannot be negative."));
    // Later code indexes these lists by player and street without bounds checks, so the shape is
    // settled first.
    const auto shaped = [](const auto& lists) {
        if (lists.size() != 2) return false;
        for (const auto& perStreet : lists)
            if (perStreet.size() != 3) return false;
        return true;
    };
    if (!shaped(config.bets) || !shaped(config.raises))
        return fail(configError("The bet sizes need 2 players and 3 streets."));
    if (config.maxBets < 1 || config.maxBets > 8) return fail(configError("The bet cap must be from 1 to 8."));
    if (!(config.rake >= 0 && config.rake < 1)) return fail(configError("The rake must be from 0 to 100 percent."));
    if (!(config.pot <= 1e9 && config.stack <= 1e9))
        return fail(configError("The pot and the stack must be below 1,000,000,000."));
    if (!(config.minBet >= 0 && config.allInThreshold >= 0))
        return fail(configError("The smallest bet and the all-in limit cannot be negative."));
    // A multiple needs an opposing bet to multiply, which an opening bet does not have.
    for (const auto& perStreet : config.bets)
        for (const auto& list : perStreet)
            for (const BetSize& size : list)
                if (size.kind == BetSize::Kind::times)
                    return fail(configError(
                        "A size such as 2.5x is for a raise. A bet needs a percent of the pot, or a for all-in."));

    SolverTree tree;
    tree.config_ = config;
    // Three cards start at street 0, five at street 2.
    tree.firstStreet_ = boardCount - 3;
    tree.action(tree.firstStreet_, 0, 0, {0, 0}, 0, 0, 0);
    if (tree.overflow_)
        return fail(SolverError::config("This tree has more than " + Fmt::group(maxNodes) +
                                        " nodes. Use fewer bet sizes."));
    return tree;
}

std::vector<SolverAction> SolverTree::actions(int node) const {
    // The index must be valid. Actions and children are appended in step, so firstChild addresses
    // both lists.
    const SolverNode& n = nodes_[static_cast<size_t>(node)];
    if (n.kind != SolverNode::Kind::action) return {};
    return {actions_.begin() + n.firstChild, actions_.begin() + n.firstChild + n.childCount};
}

int SolverTree::actionNodeCount() const {
    return static_cast<int>(std::count_if(nodes_.begin(), nodes_.end(),
                                          [](const SolverNode& n) { return n.kind == SolverNode::Kind::action; }));
}

int SolverTree::add(const SolverNode& node) {
    // The flag is sticky: after the first refusal no further node is added.
    if (overflow_ || nodes_.size() >= static_cast<size_t>(maxNodes)) {
        overflow_ = true;
        return -1;
    }
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size() - 1);
}

void SolverTree::setChildren(int node, const std::vector<std::pair<SolverAction, int>>& pairs) {
    // The reference stays valid because nothing here appends to nodes_. Calling this before the
    // children were built would let their own lists land in the middle of this one.
    SolverNode& n = nodes_[static_cast<size_t>(node)];
    n.firstChild = static_cast<std::int32_t>(children_.size());
    n.childCount = static_cast<std::int32_t>(pairs.size());
    for (const auto& [action, child] : pairs) {
        actions_.push_back(action);
        children_.push_back(static_cast<std::int32_t>(child));
    }
}

float SolverTree::rakeOf(double pot) const {
    if (config_.rake <= 0) return 0;
    // With a rake of 0.05 and a cap of 3, a pot of 100 gives 5, cut to 3.
    double r = config_.rake * pot;
    if (config_.rakeCap > 0) r = std::min(r, config_.rakeCap);
    return static_cast<float>(r);
}

// Adds a decision node and everything below it, returning its index or -1 on overflow. `base` is
// what each player put in on earlier streets of the tree, `c` what each has put in on this one,
// and `lastIncrement` the size of the latest bet or raise, which sets the minimum for the next.
int SolverTree::action(int street, int depth, double base, std::array<double, 2> c, int toAct, int numBets,
                       double lastIncrement) {
    const double P = config_.pot;
    const double rem = config_.stack - base;
    SolverNode node;
    node.kind = SolverNode::Kind::action;
    node.player = static_cast<std::uint8_t>(toAct);
    node.street = static_cast<std::uint8_t>(street);
    node.depth = static_cast<std::uint8_t>(depth);
    node.pot = P + 2 * base + c[0] + c[1];
    node.commit0 = base + c[0];
    node.commit1 = base + c[1];
    const int index = add(node);
    if (index < 0) return -1;

    const int other = 1 - toAct;
    const double own = c[static_cast<size_t>(toAct)];
    const double opp = c[static_cast<size_t>(other)];
    std::vector<std::pair<SolverAction, int>> pairs;

    // With no bet to answer, player 0's check passes the turn to player 1, whose check ends the
    // street.
    if (!(opp > own + eps)) {
        const int checked = toAct == 0 ? action(street, depth, base, c, 1, 0, 0) : endStreet(street, depth, base);
        if (checked < 0) return -1;
        pairs.push_back({SolverAction{SolverActionKind::check, 0, false, 0}, checked});
        for (const Amount& a : sizes(toAct, street, base, c, 0, 0)) {
            auto next = c;
            next[static_cast<size_t>(toAct)] = a.to;
            const int child = action(street, depth, base, next, other, 1, a.to);
            if (child < 0) return -1;
            pairs.push_back({SolverAction{SolverActionKind::bet, a.to, a.to >= rem - eps, a.fraction}, child});
        }
    } else {
        SolverNode fold = node;
        fold.kind = SolverNode::Kind::fold;
        // The folder's loss counts half the starting pot: with a pot of 10, base 5 and own 2 it is
        // 12. The rake is taken on 24, leaving out the unmatched part of the opponent's bet.
        fold.amount = static_cast<float>(P / 2 + base + own);
        fold.rake = rakeOf(P + 2 * (base + own));
        const int folded = add(fold);
        if (folded < 0) return -1;
        pairs.push_back({SolverAction{SolverActionKind::fold, 0, false, 0}, folded});

        const bool facingAllIn = opp >= rem - eps;
        // Once an all-in is called no betting remains, so the hand goes straight to a showdown
        // leaf, even before the river.
        const int called = facingAllIn ? showdown(street, depth, base + opp) : endStreet(street, depth, base + opp);
        if (called < 0) return -1;
        pairs.push_back({SolverAction{SolverActionKind::call, opp, facingAllIn, 0}, called});

        for (const Amount& a : sizes(toAct, street, base, c, numBets, lastIncrement)) {
            auto next = c;
            next[static_cast<size_t>(toAct)] = a.to;
            // A raise to 9 over a bet of 3 passes on an increment of 6.
            const int child = action(street, depth, base, next, other, numBets + 1, a.to - opp);
            if (child < 0) return -1;
            pairs.push_back({SolverAction{SolverActionKind::raise, a.to, a.to >= rem - eps, a.fraction}, child});
        }
    }
    setChildren(index, pairs);
    return index;
}

int SolverTree::endStreet(int street, int depth, double base) {
    if (street == 2) return showdown(2, depth, base);
    const int index = add(evenNode(SolverNode::Kind::chance, street, depth, base));
    if (index < 0) return -1;
    // Street commitments restart at zero, their chips now being in base, and player 0 acts first
    // again. Depth counts the chance nodes passed.
    const int child = action(street + 1, depth + 1, base, {0, 0}, 0, 0, 0);
    if (child < 0) return -1;
    // The check is only a filler that keeps the action list parallel to the child list.
    setChildren(index, {{SolverAction{SolverActionKind::check, 0, false, 0}, child}});
    return index;
}

SolverNode SolverTree::evenNode(SolverNode::Kind kind, int street, int depth, double commit) const {
    SolverNode node;
    node.kind = kind;
    node.player = 0;
    node.street = static_cast<std::uint8_t>(street);
    node.depth = static_cast<std::uint8_t>(depth);
    node.pot = config_.pot + 2 * commit;
    node.commit0 = node.commit1 = commit;
    return node;
}

int SolverTree::showdown(int street, int depth, double commit) {
    SolverNode node = evenNode(SolverNode::Kind::showdown, street, depth, commit);
    // Each player's half of the final pot, before rake.
    node.amount = static_cast<float>(config_.pot / 2 + commit);
    node.rake = rakeOf(config_.pot + 2 * commit);
    return add(node);
}

// Lists the distinct bets or raises open to player p, ascending. Each `to` is the player's total
// commitment on this street, not the chips added.
std::vector<SolverTree::Amount> SolverTree::sizes(int p, int street, double base, std::array<double, 2> c,
                                                  int numBets, double lastIncrement) const {
    const double S = config_.stack;
    const double rem = S - base;
    if (rem <= eps) return {};
    const double own = c[static_cast<size_t>(p)];
    const double opp = c[static_cast<size_t>(1 - p)];
    const double nodePot = config_.pot + 2 * base + c[0] + c[1];
    const bool facing = opp > own + eps;

    std::vector<double> candidates;
    if (!facing) {
        for (const BetSize& size : config_.bets[static_cast<size_t>(p)][static_cast<size_t>(street)]) {
            switch (size.kind) {
            case BetSize::Kind::pot:
                // The minimum bet is itself limited to the chips left, so a short stack can still
                // bet.
                candidates.push_back(std::max(size.value * nodePot, std::min(rem, config_.minBet)));
                break;
            case BetSize::Kind::times: break;
            case BetSize::Kind::allIn: candidates.push_back(rem); break;
            }
        }
    } else {
        const auto& list = config_.raises[static_cast<size_t>(p)][static_cast<size_t>(street)];
        // An empty result leaves only fold and call: the cap is reached, the opponent is all-in,
        // or no raises are configured.
        if (numBets >= config_.maxBets || opp >= rem - eps || list.empty()) return {};
        // The last bet the cap allows is all-in only, whatever the list says.
        if (numBets == config_.maxBets - 1) {
            candidates.push_back(rem);
        } else {
            const double floor = opp + std::max(config_.minBet, lastIncrement);
            for (const BetSize& size : list) {
                double x = 0;
                switch (size.kind) {
                // The fraction applies to the pot after calling: facing 5 into 10, a half-pot
                // raise goes to 0.5 * 20 + 5 = 15.
                case BetSize::Kind::pot: x = size.value * (nodePot + opp - own) + opp; break;
                case BetSize::Kind::times: x = size.value * opp; break;
                // All-in skips the minimum raise, because the remaining stack may be smaller than
                // it.
                case BetSize::Kind::allIn: candidates.push_back(rem); continue;
                }
                candidates.push_back(x > floor ? x : floor);
            }
        }
    }

    std::vector<double> kept;
    for (double x : candidates) {
        const double rounded = std::round(x * 100) / 100;
        // The threshold counts earlier streets too: with a stack of 95 and 0.67 the limit is
        // 63.65, so base 20 plus a bet of 44 becomes all-in for 75.
        const double to = (rounded >= rem - eps || base + rounded >= S * config_.allInThreshold - eps) ? rem : rounded;
        if (!(to > opp + eps)) continue;
        // Sizes that meet after rounding or going all-in would create identical branches, so one
        // is kept.
        const bool near = std::any_of(kept.begin(), kept.end(), [to](double k) { return std::fabs(k - to) <= 0.005; });
        if (near) continue;
        kept.push_back(to);
    }
    std::sort(kept.begin(), kept.end());
    // Undoes the sizing formula, so the raise to 15 above reports (15 - 5) / 20 = 0.5; minimums,
    // rounding and all-in can move the fraction away from the configured one.
    const double reference = facing ? nodePot + opp - own : nodePot;
    std::vector<Amount> out;
    for (double to : kept) out.push_back({to, (to - opp) / std::max(eps, reference)});
    return out;
}

}  // namespace brindmoor
