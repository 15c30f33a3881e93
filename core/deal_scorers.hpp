#pragma once
// Scorers of the runouts of one deal: every player's hole cards are fixed, and each
// call scores one full board, counting in integers.

#include <cstdint>

#include "core/cards.hpp"
#include "core/evaluator.hpp"
#include "core/exact_units.hpp"

namespace brindmoor {

// Two players: counts the runouts won by each player and the ties of one deal.
struct HeadsUpScorer {
    CardMask h0 = 0, h1 = 0;
    std::int64_t a = 0, c = 0, t = 0;

    void score(CardMask b) {
        const std::uint32_t v0 = evaluate(h0 | b), v1 = evaluate(h1 | b);
        a += v0 > v1;
        c += v1 > v0;
        t += v0 == v1;
    }

    // Adds the counts, each runout weighted by the deal's weight `w`.
    void addTo(ExactSums& sums, double w) const {
        sums.win[0] += w * static_cast<double>(a);
        sums.win[1] += w * static_cast<double>(c);
        sums.tie[0] += w * static_cast<double>(t);
        sums.tie[1] += w * static_cast<double>(t);
        sums.share[0] += (static_cast<double>(a) + static_cast<double>(t) * 0.5) * w;
        sums.share[1] += (static_cast<double>(c) + static_cast<double>(t) * 0.5) * w;
        sums.total += w * static_cast<double>(a + c + t);
    }
};

// Three to six players: per player, runouts won alone, runouts shared and sixtieths
// of pots (60 splits evenly among 2 to 6 tied players).
struct MultiScorer {
    int np;
    const CardMask* holes;
    std::uint32_t* vals;
    std::int64_t* cWin;
    std::int64_t* cTie;
    std::int64_t* cShare;
    std::int64_t runouts = 0;

    void score(CardMask b) {
        std::uint32_t best = 0;
        int count = 0;
        for (int m = 0; m < np; ++m) {
            const std::uint32_t v = evaluate(b | holes[m]);
            vals[m] = v;
            if (v > best) {
                best = v;
                count = 1;
            } else if (v == best) {
                ++count;
            }
        }
        if (count == 1) {
            for (int m = 0; m < np; ++m)
                if (vals[m] == best) {
                    ++cWin[m];
                    cShare[m] += 60;
                }
        } else {
            const int part = 60 / count;
            for (int m = 0; m < np; ++m)
                if (vals[m] == best) {
                    ++cTie[m];
                    cShare[m] += part;
                }
        }
        ++runouts;
    }

    // Adds the counts, each runout weighted by the deal's weight `w`.
    void addTo(ExactSums& sums, double w) const {
        for (size_t m = 0; m < static_cast<size_t>(np); ++m) {
            sums.win[m] += static_cast<double>(cWin[m]) * w;
            sums.tie[m] += static_cast<double>(cTie[m]) * w;
            sums.share[m] += static_cast<double>(cShare[m]) * w / 60;
        }
        sums.total += w * static_cast<double>(runouts);
    }
};

}  // namespace brindmoor
