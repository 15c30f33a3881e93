/*
 * Builds the user's sentence for each kind of failure from the one field that kind fills.
 */
#include "core/equity_error.hpp"

#include <charconv>

#include "core/fmt.hpp"

namespace brindmoor {

std::string EquityError::description() const {
    char digits[16];
    // Sixteen characters hold any 32-bit int, whose longest text has 11. to_chars writes no
    // terminator, so the string is built from the start and the returned end.
    const std::string n(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    switch (kind) {
    case Kind::playerCount: return "Equity needs 2 to 6 players, not " + n + ".";
    case Kind::board: return sentence;
    case Kind::emptyRange: return "Player " + n + " has no hands that can be dealt with this board.";
    case Kind::noHands: return "Player " + n + " has no hands. Add hands to the range.";
    case Kind::tooLarge: return "Exact needs " + Fmt::duration(seconds) + ". Use Auto or Monte Carlo.";
    case Kind::cannotDeal: return "These ranges cannot be dealt together.";
    }
    return {};
}

}  // namespace brindmoor
