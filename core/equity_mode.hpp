#pragma once
// How equity is computed: chosen by the work estimate, by enumerating every deal,
// or by Monte Carlo sampling. Stored and compared by its raw value.

#include <array>
#include <string_view>
#include <utility>

#include "core/raw_value.hpp"

namespace brindmoor {

// `auto_` carries a trailing underscore because "auto" is a C++ keyword; its raw value is "auto".
enum class EquityMode { auto_, exact, mc };

template <>
struct RawValues<EquityMode> {
    static constexpr std::array<std::pair<EquityMode, std::string_view>, 3> table{{
        {EquityMode::auto_, "auto"}, {EquityMode::exact, "exact"}, {EquityMode::mc, "mc"},
    }};
};

}  // namespace brindmoor
