/*
 * Checks an equity request, reduces each range to the combinations that miss the board and dead
 * cards, and estimates the work. The run repeats none of this: it hands the prepared request to
 * exact enumeration or Monte Carlo, chosen by mode and estimate. Failures return before either
 * method starts.
 */
#include "core/equity.hpp"

#include <cmath>

#include "core/combos.hpp"
#include "core/exact.hpp"
#include "core/monte_carlo.hpp"
#include "core/steady_time.hpp"

namespace brindmoor::Equity {

double choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    double r = 1;
    for (int i = 0; i < k; ++i) {
        // Multiplying before dividing makes r a whole binomial after each step: for 5 over 2, r
        // goes 5, then 5 * 4 / 2 = 10.
        r *= n - i;
        r /= i + 1;
    }
    return std::round(r);
}

namespace {

// Board cards still to come that the deck can no longer supply: every deal of the
// players leaves exactly this deck, so no deal can be completed.
int remainingCards(const EquityRequest& req) {
    // Two players on a three-card board leave 52 - 3 - 4 = 45. Many dead cards can make this
    // negative.
    return 52 - static_cast<int>(req.board.size() + req.dead.size()) - 2 * static_cast<int>(req.ranges.size());
}

}  // namespace

Result<Prepared, EquityError> prepare(const EquityRequest& req) {
    const auto np = static_cast<int>(req.ranges.size());
    if (np < 2 || np > 6) return fail(EquityError::playerCount(np));
    if (req.board.size() > 5) return fail(EquityError::board(EquityError::boardTooLong));
    CardMask used = 0;
    bool twice = false;
    for (const auto* list : {&req.board, &req.dead})
        for (CardId c : *list) {
            // The id must be checked before bit() shifts by it. A repeat is only noted, so a bad
            // id later in either list is reported first.
            if (c < 0 || c > 51) return fail(EquityError::board(EquityError::badCardId));
            if (used & Cards::bit(c)) twice = true;
            used |= Cards::bit(c);
        }
    if (twice) return fail(EquityError::board(EquityError::cardTwice));

    Prepared p;
    p.np = np;
    p.boardMask = Cards::maskOf(req.board);
    p.usedMask = used;
    p.toDeal = 5 - static_cast<int>(req.board.size());
    for (int player = 0; player < np; ++player) {
        const auto& weights = req.ranges[static_cast<size_t>(player)].weights;
        std::vector<CardMask> masks;
        std::vector<double> live;
        bool anyWeight = false;
        for (int c = 0; c < Combos::count; ++c) {
            const double w = weights[static_cast<size_t>(c)];
            // Written as a negation so that NaN is skipped too.
            if (!(w > 0)) continue;
            anyWeight = true;
            if (Combos::masks[static_cast<size_t>(c)] & used) continue;
            masks.push_back(Combos::masks[static_cast<size_t>(c)]);
            live.push_back(w);
        }
        // A range with weights that are all blocked by used cards gets a different error from one
        // with no weights.
        if (masks.empty()) return fail(anyWeight ? EquityError::emptyRange(player + 1) : EquityError::noHands(player + 1));
        p.liveMasks.push_back(std::move(masks));
        p.liveWeights.push_back(std::move(live));
    }

    const int remaining = remainingCards(req);
    double runouts = 1;
    // Too few cards give an estimate of 0 rather than an error here; run refuses them before
    // choosing a method, since 0 would pass the exact limit.
    if (remaining < p.toDeal) runouts = 0;
    else if (p.toDeal > 0) runouts = choose(remaining, p.toDeal);
    // An upper estimate: it also counts deals in which players' hands share a card. Two single
    // hands before the flop give 2 * 1,712,304 = 3,424,608 evaluations.
    double product = runouts;
    for (const auto& live : p.liveMasks) product *= static_cast<double>(live.size());
    p.evaluations = np * product;
    return p;
}

Result<EquityResult, EquityError> run(const EquityRequest& req, const std::shared_ptr<CancelToken>& cancel,
                                      const EquityProgress& progress) {
    const std::int64_t start = steadyNanoseconds();
    auto prepared = prepare(req);
    if (!prepared) return fail(prepared.error());
    const Prepared& p = *prepared;
    // Fewer cards left than the board needs: no deal can be completed, whatever the method.
    if (remainingCards(req) < p.toDeal) return fail(EquityError::cannotDeal());

    bool exact = false;
    switch (req.mode) {
    case EquityMode::auto_: exact = req.budget >= p.evaluations; break;
    case EquityMode::exact:
        if (!(p.evaluations <= exactLimit)) return fail(EquityError::tooLarge(p.evaluations / evaluationsPerSecond));
        exact = true;
        break;
    case EquityMode::mc: exact = false; break;
    }
    const CancelToken* token = cancel.get();
    if (exact) return runExact(p, token, progress, start);
    return runMonteCarlo(p, req, token, progress, start);
}

}  // namespace brindmoor::Equity
