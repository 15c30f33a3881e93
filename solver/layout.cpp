#include "solver/layout.hpp"

#include <algorithm>

#include "core/combos.hpp"
#include "solver/postflop_solver.hpp"
#include "solver/solver_arena.hpp"

namespace brindmoor {

namespace {

// The plan of the walks by levels (Layout::subtreeEnd and Layout::lastStreetNeed).
void planLastStreets(Layout& L, int need, std::int64_t m) {
    const auto& nodes = L.tree.nodes();
    const auto& kids = L.tree.children();
    const auto count = static_cast<std::int32_t>(nodes.size());
    L.subtreeEnd.assign(static_cast<size_t>(count), 0);
    L.lastStreetNeed.assign(static_cast<size_t>(count), -1);
    std::vector<char> cardFree(static_cast<size_t>(count), 0);
    std::vector<char> belowChance(static_cast<size_t>(count), 0);
    constexpr std::int64_t pointers = SolverArena::floatsFor<void*>(1);
    for (std::int32_t i = count - 1; i >= 0; --i) {
        const SolverNode& node = nodes[static_cast<size_t>(i)];
        std::int32_t end = i + 1;
        bool free = node.kind != SolverNode::Kind::chance &&
                    (node.kind != SolverNode::Kind::showdown || node.depth == need);
        for (int a = 0; a < node.childCount; ++a) {
            const auto child = static_cast<size_t>(kids[static_cast<size_t>(node.firstChild + a)]);
            end = std::max(end, L.subtreeEnd[child]);
            free = free && cardFree[child];
            if (node.kind == SolverNode::Kind::chance) belowChance[child] = 1;
        }
        L.subtreeEnd[static_cast<size_t>(i)] = end;
        cardFree[static_cast<size_t>(i)] = free;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const SolverNode& node = nodes[static_cast<size_t>(i)];
        if (node.kind != SolverNode::Kind::action || !cardFree[static_cast<size_t>(i)]) continue;
        if (i != 0 && !belowChance[static_cast<size_t>(i)]) continue;
        // Per node three pointers; per decision node its children's values, and the
        // strategy and children's reaches of an opponent's node; the showdown scratch
        // of eight leaves; what one node's update or one fold takes for a moment.
        const std::int32_t end = L.subtreeEnd[static_cast<size_t>(i)];
        std::int64_t take = 3 * (pointers * (end - i) + 4);
        for (std::int32_t k = i; k < end; ++k) {
            const SolverNode& n = nodes[static_cast<size_t>(k)];
            if (n.kind == SolverNode::Kind::action) take += 3 * n.childCount * m;
        }
        take += (4 * m + 52) * Layout::showdownLanes + L.maxActions * m + 1024;
        L.lastStreetNeed[static_cast<size_t>(i)] = take;
    }
}

// The height of the subtree below a node, a leaf counting 1; up to the next card dealt,
// a chance node counting 1 as well, when toNextCard is set.
int heightBelow(const SolverTree& tree, int node, bool toNextCard) {
    const SolverNode& n = tree.nodes()[static_cast<size_t>(node)];
    if (toNextCard && n.kind == SolverNode::Kind::chance) return 1;
    int best = 0;
    for (int k = 0; k < n.childCount; ++k)
        best = std::max(best, heightBelow(tree, tree.children()[static_cast<size_t>(n.firstChild + k)], toNextCard));
    return 1 + best;
}

}  // namespace

int Layout::heightOf(const SolverTree& tree, int node) { return heightBelow(tree, node, false); }

Result<Layout, SolverError> Layout::build(const SolverSpot& spot) {
    const auto& board = spot.board;
    if (board.size() < 3 || board.size() > 5)
        return fail(SolverError::board("The solver needs a board of 3, 4 or 5 cards."));
    CardMask boardMask = 0;
    for (CardId c : board) {
        if (c < 0 || c > 51 || (boardMask & Cards::bit(c)))
            return fail(SolverError::board("A board card is there two times."));
        boardMask |= Cards::bit(c);
    }

    auto built = SolverTree::build(spot.tree, static_cast<int>(board.size()));
    if (!built) return fail(built.error());
    Layout L(std::move(built).value());
    const auto& nodes = L.tree.nodes();

    L.deckIndex.fill(-1);
    for (int c = 0; c < 52; ++c) {
        if (boardMask & Cards::bit(c)) continue;
        L.deckIndex[static_cast<size_t>(c)] = static_cast<int>(L.deck.size());
        L.deck.push_back(c);
    }
    const std::int64_t D = static_cast<std::int64_t>(L.deck.size());

    const HandRange* ranges[2] = {&spot.oop, &spot.ip};
    for (int p = 0; p < 2; ++p) {
        for (int h = 0; h < Combos::count; ++h)
            if (ranges[p]->weights[static_cast<size_t>(h)] > 0 && !(Combos::masks[static_cast<size_t>(h)] & boardMask))
                L.hands[static_cast<size_t>(p)].push_back(h);
        if (L.hands[static_cast<size_t>(p)].empty()) return fail(SolverError::noHands(p));
    }

    // Pairs of hands sharing no card: all IP weight, less what goes through either
    // card of the OOP hand, plus the identical combination counted in both.
    double wip = 0;
    std::array<double, 52> through{};
    for (int h : L.hands[1]) {
        const double w = spot.ip.weights[static_cast<size_t>(h)];
        wip += w;
        through[Combos::cards[static_cast<size_t>(h)].low] += w;
        through[Combos::cards[static_cast<size_t>(h)].high] += w;
    }
    double pairWeight = 0;
    for (int h : L.hands[0]) {
        const auto [x, y] = Combos::cards[static_cast<size_t>(h)];
        // The IP weight of h counts only when IP can hold it, which it can exactly
        // when its weight is above 0 (the board check is the same for both).
        const double same = std::max(spot.ip.weights[static_cast<size_t>(h)], 0.0);
        pairWeight += spot.oop.weights[static_cast<size_t>(h)] * (wip - through[x] - through[y] + same);
    }
    L.pairWeight = pairWeight;
    if (!(pairWeight > 1e-12)) return fail(SolverError::cannotDeal());

    L.storage.assign(nodes.size(), -1);
    L.block.assign(nodes.size(), -1);
    const std::int64_t handCount[2] = {static_cast<std::int64_t>(L.hands[0].size()),
                                        static_cast<std::int64_t>(L.hands[1].size())};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SolverNode& n = nodes[i];
        if (n.kind != SolverNode::Kind::action) continue;
        const std::int64_t runouts = n.depth == 0 ? 1 : n.depth == 1 ? D : D * D;
        L.storage[i] = L.slots;
        L.block[i] = L.blocks;
        L.blocks += runouts;
        L.slots += static_cast<std::int64_t>(n.childCount) * runouts * handCount[n.player];
        L.maxActions = std::max(L.maxActions, static_cast<int>(n.childCount));
    }
    L.height = heightOf(L.tree, 0);

    const std::int64_t tables = board.size() == 5 ? 1 : board.size() == 4 ? D : D * (D - 1) / 2;
    L.compressed = spot.compress ? *spot.compress : 8 * L.slots > compressAbove;
    const int need = 5 - static_cast<int>(board.size());

    // Scratch of a walk of the given height: per level the children's values, strategy
    // and reaches of a node with the most actions, two levels more, and 1,024 values.
    const std::int64_t m = std::max(handCount[0], handCount[1]);
    const std::int64_t Y = 3 * (static_cast<std::int64_t>(L.maxActions) + 1) * m;
    const auto walkArena = [&](std::int64_t height) { return (height + 2) * (Y + 64) + 1024; };
    L.workerArena = need == 0 ? 1 : walkArena(L.height);
    L.mainArena = walkArena(L.height) + m * D;
    planLastStreets(L, need, m);
    L.threads = PostflopSolver::hardwareThreads();

    // What a walk after a card dealt at a chance node of the given depth reaches in an
    // arena of the given capacity: the opponent's reach without the card's hands, then
    // the street that follows up to the next card, node by node, or by levels where the
    // engine walks it so (when the plan fits).
    const auto reach = [&](int depth, std::int64_t capacity) {
        std::int64_t most = 0;
        for (const SolverNode& n : nodes) {
            if (n.kind != SolverNode::Kind::chance || n.depth != depth) continue;
            const int child = L.tree.children()[static_cast<size_t>(n.firstChild)];
            std::int64_t walk = walkArena(heightBelow(L.tree, child, true));
            const std::int64_t plan = L.lastStreetNeed[static_cast<size_t>(child)];
            if (plan >= 0 && capacity - std::min(handCount[0], handCount[1]) >= plan) walk = std::max(walk, plan);
            most = std::max(most, m + walk);
        }
        return std::min(capacity, most);
    };
    L.cardReach = need == 0 ? L.workerArena : reach(0, L.workerArena);
    L.riverReach = need == 2 ? reach(1, L.workerArena) : 0;

    // All-in showdowns before the last street: a called all-in with two cards to come
    // needs the flop table, one with one card to come the turn tables.
    for (const SolverNode& n : nodes) {
        if (n.kind != SolverNode::Kind::showdown || n.depth >= need) continue;
        if (need - n.depth == 2) L.allInFlop = true;
        else L.allInTurns = need == 2 ? static_cast<int>(D) : 1;
    }
    if (L.allInFlop || L.allInTurns > 0)
        L.allInStride = (handCount[1] + allInRowAlign - 1) / allInRowAlign * allInRowAlign;

    // The estimate. The integer terms are formed in 64-bit integers, their sum in double.
    Estimate& e = L.estimate;
    e.nodes = static_cast<double>(64 * static_cast<std::int64_t>(nodes.size()));
    e.storage = static_cast<double>(L.compressed ? 8 * L.blocks + 4 * L.slots : 8 * L.slots);
    e.showdowns = static_cast<double>(8 * tables * (handCount[0] + handCount[1]));
    e.arenas = static_cast<double>(4 * (L.mainArena + D * L.cardReach));
    e.allInCounts = static_cast<double>((L.allInFlop ? 2 : 0) * handCount[0] * L.allInStride +
                                        L.allInTurns * handCount[0] * L.allInStride);
    e.turnSlices = need == 2 ? static_cast<double>(4 * D * D * m) : 0.0;
    e.threadScratch = static_cast<double>(4 * static_cast<std::int64_t>(L.threads) * L.riverReach);

    L.size.nodes = static_cast<int>(nodes.size());
    L.size.actionNodes = L.tree.actionNodeCount();
    L.size.hands = {static_cast<int>(handCount[0]), static_cast<int>(handCount[1])};
    L.size.bytes = e.total();
    L.size.compressed = L.compressed;
    return L;
}

}  // namespace brindmoor
