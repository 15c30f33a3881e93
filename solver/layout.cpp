#include "solver/layout.hpp"

#include <algorithm>

#include "core/combos.hpp"

namespace brindmoor {

int Layout::heightOf(const SolverTree& tree, int node) {
    const SolverNode& n = tree.nodes()[static_cast<size_t>(node)];
    int best = 0;
    for (int k = 0; k < n.childCount; ++k)
        best = std::max(best, heightOf(tree, tree.children()[static_cast<size_t>(n.firstChild + k)]));
    return 1 + best;
}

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

    const std::int64_t m = std::max(handCount[0], handCount[1]);
    const std::int64_t Y = 3 * (static_cast<std::int64_t>(L.maxActions) + 1) * m;
    const std::int64_t arenaPerLevel = (static_cast<std::int64_t>(L.height) + 2) * (Y + 64);
    L.workerArena = board.size() == 5 ? 1 : arenaPerLevel + 1024;
    L.mainArena = arenaPerLevel + m * D + 1024;

    const std::int64_t storageBytes = L.compressed ? 8 * L.blocks + 4 * L.slots : 8 * L.slots;
    L.size.nodes = static_cast<int>(nodes.size());
    L.size.actionNodes = L.tree.actionNodeCount();
    L.size.hands = {static_cast<int>(handCount[0]), static_cast<int>(handCount[1])};
    L.size.bytes = static_cast<double>(64 * static_cast<std::int64_t>(nodes.size())) +
                   static_cast<double>(4 * (L.mainArena + D * L.workerArena)) + static_cast<double>(storageBytes) +
                   static_cast<double>(8 * tables * (handCount[0] + handCount[1]));
    L.size.compressed = L.compressed;
    return L;
}

}  // namespace brindmoor
