/*
 * Maps each named hand group to a chip label and to the grid cells it covers. Cells are chosen by
 * scanning the whole grid and asking one of two rank tests, one for pairs and one for other hands,
 * so a group accepted by one test finds nothing in the other.
 */
#include "core/hand_group.hpp"

#include "core/grid.hpp"

namespace brindmoor {

std::string_view title(HandGroup group) {
    switch (group) {
    case HandGroup::pairs: return "All";
    case HandGroup::highPairs: return "TT+";
    case HandGroup::middlePairs: return "99\u201366";
    case HandGroup::lowPairs: return "55\u201322";
    case HandGroup::broadway: return "Broadway";
    case HandGroup::connectors: return "Connectors";
    case HandGroup::oneGap: return "1-gap";
    case HandGroup::twoGap: return "2-gap";
    case HandGroup::threeGap: return "3-gap";
    case HandGroup::aceX: return "Ax";
    case HandGroup::kingX: return "Kx";
    case HandGroup::queenX: return "Qx";
    case HandGroup::jackX: return "Jx";
    case HandGroup::tenX: return "Tx";
    }
    // Reached only by a value outside the enumerators; the label is then empty.
    return {};
}

namespace {

// Ranks run from 0 for a deuce to 12 for an ace, so 8 is a ten. The three bands meet without
// overlap: 22 to 55, 66 to 99, TT to AA.
bool takesPair(HandGroup group, int rank) {
    switch (group) {
    case HandGroup::pairs: return true;
    case HandGroup::highPairs: return rank >= 8;
    case HandGroup::middlePairs: return rank >= 4 && rank <= 7;
    case HandGroup::lowPairs: return rank <= 3;
    default: return false;
    }
}

// Expects high above low. Groups may overlap: KQ (11, 10) is in broadway, connectors and kingX.
// The ace counts only as high, so A2 has a difference of 12 and is no connector.
bool takesNonPair(HandGroup group, int high, int low) {
    switch (group) {
    case HandGroup::broadway: return low >= 8;
    case HandGroup::connectors: return high - low == 1;
    case HandGroup::oneGap: return high - low == 2;
    case HandGroup::twoGap: return high - low == 3;
    case HandGroup::threeGap: return high - low == 4;
    case HandGroup::aceX: return high == 12;
    case HandGroup::kingX: return high == 11;
    case HandGroup::queenX: return high == 10;
    case HandGroup::jackX: return high == 9;
    case HandGroup::tenX: return high == 8;
    default: return false;
    }
}

}  // namespace

std::vector<int> cells(HandGroup group, KindFilter kind) {
    std::vector<int> out;
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        // Pairs are settled before the kind filter, so `kind` has no effect on the pair groups.
        if (Grid::isPair(cell)) {
            if (takesPair(group, Grid::highRank(cell))) out.push_back(cell);
            continue;
        }
        if (Grid::isSuited(cell) && kind == KindFilter::offsuit) continue;
        if (Grid::isOffsuit(cell) && kind == KindFilter::suited) continue;
        if (takesNonPair(group, Grid::highRank(cell), Grid::lowRank(cell))) out.push_back(cell);
    }
    return out;
}

}  // namespace brindmoor
