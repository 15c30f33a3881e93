/*
 * Builds and edits hand ranges by writing weights per combination, while callers mostly speak in
 * grid cells. Cell edits go through one helper that spreads a weight over the cell's combinations.
 * The percentage builders walk the fixed strength order and compare the middle of each cell with a
 * limit counted in combinations.
 */
#include "core/hand_range.hpp"

#include <algorithm>
#include <cassert>

#include "core/grid.hpp"
#include "core/hand_order.hpp"

namespace brindmoor {

namespace {

void fillCell(HandRange& r, int cell, double weight) {
    for (const auto c : Combos::byCell(cell)) r.weights[static_cast<size_t>(c)] = weight;
}

}  // namespace

HandRange HandRange::full() {
    HandRange r;
    r.weights.fill(1.0);
    return r;
}

// With `only` and no cells the range ends up empty. A cell listed twice is harmless, since weights
// are set and not added.
void HandRange::apply(std::span<const int> cells, GroupMode mode, double weight) {
    if (mode == GroupMode::only) weights.fill(0.0);
    const double w = mode == GroupMode::remove ? 0.0 : weight;
    for (const int cell : cells) {
        assert(cell >= 0 && cell < Grid::cellCount);
        fillCell(*this, cell, w);
    }
}

void HandRange::setCell(int cell, double weight) {
    assert(cell >= 0 && cell < Grid::cellCount);
    fillCell(*this, cell, weight);
}

void HandRange::keepFlushSuit(int suit) {
    assert(suit >= 0 && suit < 4);
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        if (!Grid::isSuited(cell)) continue;
        for (const auto c : Combos::byCell(cell)) {
            // Both cards of a suited combination share a suit, so testing the low one is enough.
            // Pairs and offsuit cells keep their weights.
            if (Cards::suitOf(Combos::cards[static_cast<size_t>(c)].low) != suit) weights[static_cast<size_t>(c)] = 0.0;
        }
    }
}

HandRange HandRange::scaled(double factor) const {
    HandRange r = *this;
    if (factor == 1.0) return r;
    for (double& w : r.weights) w *= factor;
    return r;
}

std::optional<std::pair<CardId, CardId>> HandRange::exactCards() const {
    int found = -1;
    for (int c = 0; c < Combos::count; ++c) {
        // Written as a negation so that a NaN weight also counts as not held.
        if (!(weights[static_cast<size_t>(c)] > 0)) continue;
        if (found >= 0) return std::nullopt;
        found = c;
    }
    if (found < 0) return std::nullopt;
    const auto pair = Combos::cards[static_cast<size_t>(found)];
    return std::pair<CardId, CardId>{pair.high, pair.low};
}

double HandRange::cellWeight(int cell) const {
    assert(cell >= 0 && cell < Grid::cellCount);
    double sum = 0;
    for (const auto c : Combos::byCell(cell)) sum += weights[static_cast<size_t>(c)];
    return sum;
}

// For 1 percent the target is 13.26 combinations. AA has its middle at 3 and KK at 9, so both are
// taken; QQ has its middle at 15 and ends the walk. At 0 percent even AA fails and the range is
// empty.
HandRange HandRange::top(double percent) {
    if (percent >= 100) return full();
    HandRange r;
    const double target = percent / 100 * Combos::count;
    double sum = 0;
    for (const int cell : HandOrder::cells) {
        const int n = Grid::comboCount(cell);
        // A cell is taken while its middle does not pass the target.
        if (target < sum + n / 2.0) break;
        fillCell(r, cell, 1.0);
        sum += n;
    }
    return r;
}

// The limits may come in either order. Bands that meet share no cell: 0 to 1 percent gives AA and
// KK, 1 to 2 percent (13.26 to 26.52) gives QQ and JJ with middles 15 and 21.
HandRange HandRange::band(double from, double to) {
    const double lo = std::min(from, to) / 100 * Combos::count;
    const double hi = std::max(from, to) / 100 * Combos::count;
    HandRange r;
    double sum = 0;
    for (const int cell : HandOrder::cells) {
        const int n = Grid::comboCount(cell);
        const double mid = sum + n / 2.0;
        if (lo < mid && mid <= hi) fillCell(r, cell, 1.0);
        sum += n;
    }
    return r;
}

HandRange HandRange::single(CardId a, CardId b) {
    assert(a >= 0 && a < 52 && b >= 0 && b < 52 && a != b);
    HandRange r;
    r.weights[static_cast<size_t>(Combos::index(a, b))] = 1.0;
    return r;
}

}  // namespace brindmoor
