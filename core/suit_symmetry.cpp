/*
 * Finds which suits can be exchanged without changing a position, and keeps them as blocks of
 * interchangeable suits. boardSymmetry() compares suits by their board and dead cards;
 * weightSymmetry() narrows its blocks by the players' weights. Both build their answer through
 * join(), which refreshes the derived order and neighbour pairs that orbit() reads.
 */
#include "core/suit_symmetry.hpp"

#include <algorithm>
#include <bit>

#include "core/combos.hpp"

namespace brindmoor {

namespace {

constexpr int factorial(int n) { return n <= 1 ? 1 : n * factorial(n - 1); }

}  // namespace

void SuitBlocks::join(int a, int b) {
    // Both labels are read before the loop overwrites them. Keeping the smaller one keeps each
    // label the smallest suit of its block: {0,1,2,1} joined by (0,3) becomes {0,0,2,0}.
    const int from = std::max(block_[static_cast<size_t>(a)], block_[static_cast<size_t>(b)]);
    const int to = std::min(block_[static_cast<size_t>(a)], block_[static_cast<size_t>(b)]);
    for (int& x : block_)
        if (x == from) x = to;
    update();
}

void SuitBlocks::update() {
    // For {0,0,2,0} the order is 3! * 1! = 6 and the pairs are (0,1) and (1,3); a label without
    // suits contributes 0! = 1.
    order_ = 1;
    for (int b = 0; b < 4; ++b) order_ *= factorial(static_cast<int>(std::count(block_.begin(), block_.end(), b)));
    adjacent_ = 0;
    for (int s = 0; s < 4; ++s) {
        for (int t = s + 1; t < 4; ++t) {
            if (block_[static_cast<size_t>(t)] != block_[static_cast<size_t>(s)]) continue;
            first_[static_cast<size_t>(adjacent_)] = s;
            second_[static_cast<size_t>(adjacent_)] = t;
            ++adjacent_;
            break;
        }
    }
}

int SuitBlocks::orbit(CardMask runout) const {
    // Within a block, a canonical runout's equal rank sets stand next to each other:
    // each run of k equal ones divides the count by k!.
    int r = order_;
    // Four joined suits with rank sets A, A, B, B give 24 / 2 = 12, then 12 / 2 = 6 different
    // runouts.
    int run = 1;
    for (int i = 0; i < adjacent_; ++i) {
        const auto a = static_cast<size_t>(i);
        if (i > 0 && first_[a] != second_[a - 1]) run = 1;
        if (suitLane(runout, first_[a]) == suitLane(runout, second_[a])) r /= ++run;
        else run = 1;
    }
    return r;
}

std::vector<SuitRenaming> SuitBlocks::renamings() const {
    std::vector<SuitRenaming> out;
    SuitRenaming to{0, 1, 2, 3};
    do {
        bool keeps = true;
        for (int s = 0; s < 4; ++s) keeps = keeps && sameBlock(s, to[static_cast<size_t>(s)]);
        if (keeps) out.push_back(to);
    } while (std::next_permutation(to.begin(), to.end()));
    return out;
}

int comboOfMask(CardMask twoCards) {
    const int lo = std::countr_zero(twoCards);
    const int hi = 63 - std::countl_zero(twoCards);
    // A mask bit is 16 * suit + rank, a card id 4 * rank + suit: bit 19 is suit 1, rank 3, so id
    // 13.
    auto id = [](int bit) { return (bit & 15) * 4 + (bit >> 4); };
    return Combos::index(id(lo), id(hi));
}

SuitBlocks boardSymmetry(const Prepared& p) {
    // Board and dead cards are compared separately, since a card on the board cannot trade places
    // with a dead one.
    const CardMask dead = p.usedMask & ~p.boardMask;
    SuitBlocks blocks;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            if (suitLane(p.boardMask, a) == suitLane(p.boardMask, b) && suitLane(dead, a) == suitLane(dead, b))
                blocks.join(a, b);
    return blocks;
}

SuitBlocks weightSymmetry(const Prepared& p) {
    const SuitBlocks board = boardSymmetry(p);
    // Each player's weight of every combination, 0 where it is not live.
    std::vector<std::array<double, Combos::count>> weights(p.liveMasks.size());
    for (size_t m = 0; m < p.liveMasks.size(); ++m) {
        weights[m].fill(0);
        for (size_t i = 0; i < p.liveMasks[m].size(); ++i)
            weights[m][static_cast<size_t>(comboOfMask(p.liveMasks[m][i]))] = p.liveWeights[m][i];
    }
    SuitBlocks blocks;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            if (!board.sameBlock(a, b)) continue;
            SuitRenaming swap{0, 1, 2, 3};
            std::swap(swap[static_cast<size_t>(a)], swap[static_cast<size_t>(b)]);
            // Testing single swaps is enough, because swaps within a block generate all its
            // permutations. Weights must match exactly.
            bool keeps = true;
            for (size_t m = 0; m < p.liveMasks.size() && keeps; ++m)
                for (size_t i = 0; i < p.liveMasks[m].size() && keeps; ++i) {
                    const int image = comboOfMask(renameSuits(p.liveMasks[m][i], swap));
                    keeps = weights[m][static_cast<size_t>(image)] == p.liveWeights[m][i];
                }
            if (keeps) blocks.join(a, b);
        }
    return blocks;
}

}  // namespace brindmoor
