#pragma once
// The runouts of a run that are scored when a set of suit renamings (core/suit_symmetry.hpp)
// stands for the rest: one runout of each set of renamed copies, with the number of
// copies it stands for. The runouts are cut into units by their first cards; each unit
// walks its completions, leaving out early the ones that cannot be canonical.

#include <cstdint>
#include <vector>

#include "core/cards.hpp"
#include "core/suit_symmetry.hpp"

namespace brindmoor {

class CanonicalRunouts {
public:
    // The runouts of k cards (0 to 5) from the cards not in `used`.
    CanonicalRunouts(CardMask used, int k, const SuitBlocks& blocks);

    // The units of work: runouts that share their first cards.
    std::uint64_t units() const { return prefixes_.size(); }
    // True when every unit is one runout.
    bool singleRunouts() const { return rest_ == 0; }

    // Calls score(runout, copies) for every canonical runout of the unit, in a fixed
    // order; `stop()` is asked between runouts of the first card after the unit's own,
    // and when it says true the walk ends and returns false.
    template <class Score, class Stop>
    bool forEach(std::uint64_t unit, Score&& score, Stop&& stop) const {
        const Prefix& prefix = prefixes_[unit];
        if (rest_ == 0) {
            if (blocks_.canonical(prefix.mask)) score(prefix.mask, blocks_.orbit(prefix.mask));
            return true;
        }
        const int n = static_cast<int>(deck_.size());
        for (int a = prefix.next; a <= n - rest_; ++a) {
            if (stop()) return false;
            const CardMask ma = prefix.mask | deck_[static_cast<size_t>(a)];
            if (rest_ == 1) {
                if (blocks_.canonical(ma)) score(ma, blocks_.orbit(ma));
                continue;
            }
            if (!blocks_.canStillBeCanonical(ma, rank_[static_cast<size_t>(a)])) continue;
            walk(ma, a + 1, rest_ - 1, score);
        }
        return true;
    }

private:
    template <class Score>
    void walk(CardMask m, int from, int left, Score& score) const {
        const int n = static_cast<int>(deck_.size());
        for (int b = from; b <= n - left; ++b) {
            const CardMask mb = m | deck_[static_cast<size_t>(b)];
            if (left == 1) {
                if (blocks_.canonical(mb)) score(mb, blocks_.orbit(mb));
                continue;
            }
            if (!blocks_.canStillBeCanonical(mb, rank_[static_cast<size_t>(b)])) continue;
            walk(mb, b + 1, left - 1, score);
        }
    }

    struct Prefix {
        CardMask mask = 0;
        int next = 0;  // the deck position the completions continue from
    };

    // The free cards, highest card id first: a walk adds cards of falling rank, so
    // that the rank sets above the latest card are final.
    std::vector<CardMask> deck_;
    std::vector<int> rank_;
    std::vector<Prefix> prefixes_;
    int rest_ = 0;  // cards of a runout after its unit's first cards
    SuitBlocks blocks_;
};

}  // namespace brindmoor
