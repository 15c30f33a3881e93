#pragma once
// The built-in packs: one starter pack, "8max-100bb", a complete set of preflop ranges
// for an eight-handed table at 100 big blinds. It is part of the program, read once
// and never written.

#include <string_view>
#include <vector>

#include "library/range_pack.hpp"

namespace brindmoor::StarterPacks {

// The name of the starter pack.
inline constexpr std::string_view starterName = "8max-100bb";

// The pack text of the starter pack.
extern const std::string_view starterText;

// The built-in packs in order, built on first use.
const std::vector<RangePack>& all();

// The built-in pack of exactly that name (case counts), or null.
const RangePack* pack(std::string_view name);

}  // namespace brindmoor::StarterPacks
