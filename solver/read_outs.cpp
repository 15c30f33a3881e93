// Read-outs along a path of actions and dealt cards: the node's view, the values of
// the acting player's hands, and a player's range at the node.
#include <charconv>
#include <cmath>
#include <limits>

#include "core/combos.hpp"
#include "solver/postflop_solver.hpp"

namespace brindmoor {

namespace {

// The longest value, -9223372036854775808, takes 20 characters, so 24 always suffice and the
// conversion cannot fail. to_chars writes no terminator, so the length comes from r.ptr.
std::string decimal(std::int64_t x) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

}  // namespace

// Replays the path from the starting weights and stops at the first step that does not fit the
// node it meets. An empty path returns the starting state.
Result<SolverCursor, SolverError> PostflopSolver::cursor(const SolverPath& path) {
    SolverCursor c;
    c.board = spot_.board;
    for (size_t p = 0; p < 2; ++p) c.reach[p] = weight_[p];
    for (const SolverStep& step : path) {
        const SolverNode& node = nodes_[static_cast<size_t>(c.node)];
        switch (node.kind) {
        case SolverNode::Kind::action: {
            if (step.kind == SolverStep::Kind::card)
                return fail(SolverError::path("The path has a card where a player must act."));
            const int i = step.value;
            // Indexes count from 0 but the message counts from 1: index 3 at a node with three
            // children is reported as action 4. Widening before the addition keeps the largest int
            // from overflowing.
            if (i < 0 || i >= node.childCount)
                return fail(SolverError::path("This node has no action " + decimal(std::int64_t{i} + 1) + "."));
            // Read before c.node moves on, since the shares belong to the node being left. Only
            // the actor's reach shrinks: a hand at 0.8 that takes this action a quarter of the
            // time goes on at 0.2.
            const auto strategy = averageStrategy(c.node, c.i1, c.i2);
            auto& r = c.reach[node.player];
            for (size_t h = 0; h < r.size(); ++h) r[h] *= strategy[static_cast<size_t>(i)][h];
            c.node = kids_[static_cast<size_t>(node.firstChild + i)];
            break;
        }
        case SolverNode::Kind::chance: {
            if (step.kind == SolverStep::Kind::action)
                return fail(SolverError::path("The path has an action where a card must come."));
            const int card = step.value;
            if (card < 0 || card > 51) return fail(SolverError::path("The card ? is on the board."));
            const int index = deckIndex_[static_cast<size_t>(card)];
            // The deck index does not change as cards are dealt, so a card that came earlier on
            // this path is caught only by searching the board.
            if (index < 0 || std::find(c.board.begin(), c.board.end(), card) != c.board.end())
                return fail(SolverError::path("The card " + Cards::text(card) + " is on the board."));
            for (size_t p = 0; p < 2; ++p) {
                const auto& start = cardStart_[p];
                // The hands holding a card are listed from start[card] up to start[card + 1], so
                // card 51 needs a 53rd offset. Both players lose them, because nobody can hold a
                // dealt card.
                for (std::int32_t k = start[static_cast<size_t>(card)]; k < start[static_cast<size_t>(card) + 1]; ++k)
                    c.reach[p][static_cast<size_t>(cardHands_[p][static_cast<size_t>(k)])] = 0;
            }
            (node.depth == 0 ? c.i1 : c.i2) = index;
            c.board.push_back(card);
            // All cards share one child node; which card came is remembered only in i1 or i2, and
            // these later select the runout's data.
            c.node = kids_[static_cast<size_t>(node.firstChild)];
            break;
        }
        case SolverNode::Kind::fold:
        case SolverNode::Kind::showdown:
            return fail(SolverError::path("The path goes past the end of the hand."));
        }
    }
    return c;
}

// Returns one row per action, in child order, with a share for each of the actor's hands. A node
// that is not a decision, or a bad index, gives an empty result.
std::vector<std::vector<float>> PostflopSolver::averageStrategy(int node, int i1, int i2) {
    if (node < 0 || node >= static_cast<int>(nodes_.size())) return {};
    const SolverNode& n = nodes_[static_cast<size_t>(node)];
    if (n.kind != SolverNode::Kind::action) return {};
    // Only the cards already dealt at this depth are checked: depth 0 ignores both indexes, depth
    // 1 needs i1 and depth 2 needs both.
    if ((n.depth >= 1 && (i1 < 0 || i1 >= D_)) || (n.depth == 2 && (i2 < 0 || i2 >= D_))) return {};
    const std::int64_t hands = n_[n.player];
    std::vector<float> shares(static_cast<size_t>(n.childCount * hands));
    averageShares(n, runoutIndex(n.depth, i1, i2), shares.data(), arenas_[static_cast<size_t>(D_)]);
    std::vector<std::vector<float>> out(static_cast<size_t>(n.childCount));
    // The shares lie action after action: with 100 hands, action 1 owns entries 100 to 199.
    for (int a = 0; a < n.childCount; ++a)
        out[static_cast<size_t>(a)].assign(shares.begin() + a * hands, shares.begin() + (a + 1) * hands);
    return out;
}

Result<SolverView, SolverError> PostflopSolver::view(const SolverPath& path) {
    auto walked = cursor(path);
    if (!walked) return fail(walked.error());
    SolverCursor& c = walked.value();
    const SolverNode& node = nodes_[static_cast<size_t>(c.node)];
    SolverView v;
    v.kind = node.kind;
    v.player = node.player;
    v.street = node.street;
    v.board = c.board;
    v.pot = node.pot;
    v.commit = {node.commit0, node.commit1};
    v.reach = c.reach;
    if (node.kind == SolverNode::Kind::action) {
        v.actions = tree_.actions(c.node);
        v.strategy = averageStrategy(c.node, c.i1, c.i2);
        const auto& r = c.reach[node.player];
        double total = 0;
        for (float x : r) total += x;
        // Stays at zero for every action when no hand of the actor reaches the node, which also
        // avoids dividing by zero.
        v.frequency.assign(v.actions.size(), 0.0);
        if (total > 0) {
            for (size_t a = 0; a < v.actions.size(); ++a) {
                // Hands count by their reach: reaches 1 and 0.5 betting 0.2 and 0.8 of the time
                // give (0.2 + 0.4) / 1.5 = 0.4. The opponent's range does not enter.
                double sum = 0;
                for (size_t h = 0; h < r.size(); ++h)
                    sum += static_cast<double>(r[h]) * static_cast<double>(v.strategy[a][h]);
                v.frequency[a] = sum / total;
            }
        }
    }
    return v;
}

Result<SolverValues, SolverError> PostflopSolver::values(const SolverPath& path) {
    auto walked = cursor(path);
    if (!walked) return fail(walked.error());
    const SolverCursor& c = walked.value();
    const SolverNode& node = nodes_[static_cast<size_t>(c.node)];
    if (node.kind != SolverNode::Kind::action)
        return fail(SolverError::path("Values need a node where a player acts."));
    const int p = node.player;
    const int q = 1 - p;
    const size_t n = static_cast<size_t>(n_[static_cast<size_t>(p)]);
    const int k = node.childCount;
    const double P = spot_.tree.pot;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    SolverValues out;
    // NaN marks a hand without a value, so it cannot be mistaken for one worth zero.
    out.ev.assign(static_cast<size_t>(k), std::vector<float>(n, nan));
    out.node.assign(n, nan);

    // averageStrategy works in this same arena, whose counter is unsynchronised, so these
    // read-outs must not overlap on one solver.
    SolverArena& main = arenas_[static_cast<size_t>(D_)];
    // Only the opponent's reach weighs the values, so a hand the actor never brings here can still
    // get one.
    const float* reach = c.reach[static_cast<size_t>(q)].data();
    std::vector<float> V(n), value(n);
    validSum(p, reach, V.data(), main);

    const CardMask boardMask = Cards::maskOf(c.board);
    const auto& hands = hands_[static_cast<size_t>(p)];
    for (int a = 0; a < k; ++a) {
        const int childIndex = kids_[static_cast<size_t>(node.firstChild + a)];
        const SolverNode& child = nodes_[static_cast<size_t>(childIndex)];
        switch (child.kind) {
        case SolverNode::Kind::fold: {
            // The folder loses its amount and the other player wins it less the rake: amount 5 and
            // rake 0.5 give -5 or 4.5.
            const float f = child.player == p ? -child.amount : child.amount - child.rake;
            for (size_t h = 0; h < n; ++h) value[h] = V[h] * f;
            break;
        }
        case SolverNode::Kind::showdown: showdownValue(child, c.i1, c.i2, p, reach, value.data(), main); break;
        case SolverNode::Kind::chance: chanceValue(child, c.i1, p, reach, value.data(), WalkMode::average, main); break;
        case SolverNode::Kind::action:
            actionValue(child, c.i1, c.i2, p, reach, value.data(), WalkMode::average, main);
            break;
        }
        for (size_t h = 0; h < n; ++h) {
            // Written as a negation so that a NaN weight is skipped too.
            if (!(V[h] > 1e-9f) || (Combos::masks[static_cast<size_t>(hands[h])] & boardMask)) continue;
            // Dividing by V gives the mean per deal, and half the starting pot moves the zero
            // point: with pot 10, a fold losing 5 comes out at 0.
            out.ev[static_cast<size_t>(a)][h] = value[h] / V[h] + static_cast<float>(P / 2);
        }
    }
    const auto strategy = averageStrategy(c.node, c.i1, c.i2);
    for (size_t h = 0; h < n; ++h) {
        // The skip test above does not depend on the action, so the first row speaks for all of
        // them.
        if (std::isnan(out.ev[0][h])) continue;
        float sum = 0;
        for (int a = 0; a < k; ++a) sum += strategy[static_cast<size_t>(a)][h] * out.ev[static_cast<size_t>(a)][h];
        out.node[h] = sum;
    }
    return out;
}

HandRange PostflopSolver::range(int player, const SolverView& view) const {
    HandRange r;
    if (player != 0 && player != 1) return r;
    const auto& hands = hands_[static_cast<size_t>(player)];
    const auto& reach = view.reach[static_cast<size_t>(player)];
    // A view without reach yields no weights instead of reading past the end.
    const size_t n = std::min(hands.size(), reach.size());
    for (size_t i = 0; i < n; ++i) r.weights[static_cast<size_t>(hands[i])] = reach[i];
    return r;
}

}  // namespace brindmoor
