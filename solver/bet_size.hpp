#pragma once
// One bet or raise size: a fraction of the pot, a multiple of the bet faced, or
// all-in, and the size-list text that holds several of them ("33,75,2.5x,a").

#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "solver/solver_error.hpp"

namespace brindmoor {

struct BetSize {
    enum class Kind { pot, times, allIn };
    Kind kind = Kind::allIn;
    double value = 0;  // pot: fraction of the pot; times: multiple of the bet faced; allIn: unused

    static BetSize pot(double fraction) { return {Kind::pot, fraction}; }
    static BetSize times(double multiple) { return {Kind::times, multiple}; }
    static BetSize allIn() { return {Kind::allIn, 0}; }

    // Same case and equal payload; a NaN payload is never equal.
    bool operator==(const BetSize& o) const {
        return kind == o.kind && (kind == Kind::allIn || value == o.value);
    }

    // Reads a size list; the first token that is no size fails with SolverError::size.
    static Result<std::vector<BetSize>, SolverError> parseList(std::string_view text);
    // The short number text of chip amounts: two decimals, trailing zeros and point removed.
    static std::string trim(double x);
};

}  // namespace brindmoor
