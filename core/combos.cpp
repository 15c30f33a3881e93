/*
 * Names a combination, higher card first; combo must be 0 to 1325.
 */
#include "core/combos.hpp"

namespace brindmoor::Combos {

std::string name(int combo) {
    const CardPair p = cards[static_cast<size_t>(combo)];
    return Cards::text(p.high) + Cards::text(p.low);
}

}  // namespace brindmoor::Combos
