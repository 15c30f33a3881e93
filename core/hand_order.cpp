#include "core/hand_order.hpp"

// The order is checked while it is built; these pin its two ends.
namespace brindmoor::HandOrder {

static_assert(cells.front() == Grid::pairCell(12), "the order starts with AA");
static_assert(cells[7] == Grid::suitedCell(12, 11), "AKs is the eighth cell");
static_assert(cells.back() == Grid::offsuitCell(1, 0), "the order ends with 32o");

}  // namespace brindmoor::HandOrder
