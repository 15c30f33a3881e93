#include "core/canonical_runouts.hpp"

#include <algorithm>

namespace brindmoor {

CanonicalRunouts::CanonicalRunouts(CardMask used, int k, const SuitBlocks& blocks) : blocks_(blocks) {
    for (CardId c = 51; c >= 0; --c)
        if (!(used & Cards::bit(c))) {
            deck_.push_back(Cards::bit(c));
            rank_.push_back(Cards::rankOf(c));
        }
    const int n = static_cast<int>(deck_.size());
    if (k < 0 || k > 5 || n < k) return;
    // Units of up to three first cards: enough of them to share out, each a fair piece.
    const int first = std::max(k - 2, std::min(k, 2));
    rest_ = k - first;
    // Every first-card set that can still be canonical, in walk order.
    auto collect = [&](auto& self, CardMask m, int from, int left) -> void {
        if (left == 0) {
            prefixes_.push_back({m, from});
            return;
        }
        for (int a = from; a <= n - left - rest_; ++a) {
            const CardMask ma = m | deck_[static_cast<size_t>(a)];
            if (!blocks_.canStillBeCanonical(ma, rank_[static_cast<size_t>(a)])) continue;
            self(self, ma, a + 1, left - 1);
        }
    };
    collect(collect, 0, 0, first);
}

}  // namespace brindmoor
