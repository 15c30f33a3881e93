#pragma once
// The fixed preflop strength order of the 169 grid cells, strongest first: the
// order behind a top percentage and the strength band.

#include <array>
#include <string_view>

#include "core/cards.hpp"
#include "core/grid.hpp"

namespace brindmoor::HandOrder {

namespace detail {

inline constexpr std::string_view names =
    "AA KK QQ JJ TT 99 88 AKs 77 AQs AJs AKo ATs AQo AJo KQs 66 A9s ATo KJs A8s KTs KQo A7s A9o "
    "KJo 55 QJs K9s A6s A5s A8o KTo QTs A4s A7o K8s A3s QJo K9o A5o Q9s A6o JTs K7s A2s QTo 44 "
    "A4o K6s K8o Q8s K5s A3o J9s Q9o JTo K7o A2o K4s Q7s K6o T9s K3s J8s 33 Q8o Q6s K5o J9o K2s "
    "Q5s J7s K4o T8s Q4s Q7o T9o K3o J8o Q6o Q3s 98s T7s J6s K2o 22 Q2s Q5o J5s T8o J7o Q4o 97s "
    "J4s T6s J3s Q3o 98o 87s J6o T7o 96s Q2o J2s T5s J5o T4s 97o 86s T6o J4o 95s T3s 76s J3o 87o "
    "T2s 96o 85s J2o T5o 94s 75s T4o 93s 86o 65s 84s 95o T3o 92s 76o 74s T2o 54s 85o 64s 83s 94o "
    "75o 82s 73s 93o 65o 53s 63s 84o 92o 43s 74o 72s 54o 64o 52s 62s 83o 82o 42s 73o 53o 63o 32s "
    "43o 72o 52o 62o 42o 32o";

constexpr int rank(char c) { return static_cast<int>(Cards::rankChars.find(c)); }

// Reads the names above into cells; a name that is not a cell, a cell named twice or
// a count other than 169 stops the compilation.
constexpr std::array<int, Grid::cellCount> build() {
    std::array<int, Grid::cellCount> out{};
    std::array<bool, Grid::cellCount> seen{};
    size_t n = 0;
    size_t i = 0;
    while (i < names.size()) {
        if (names[i] == ' ') { ++i; continue; }
        size_t end = names.find(' ', i);
        if (end == std::string_view::npos) end = names.size();
        const std::string_view name = names.substr(i, end - i);
        i = end;
        const int hi = rank(name[0]), lo = rank(name[1]);
        int cell = -1;
        if (name.size() == 2 && hi == lo) cell = Grid::pairCell(hi);
        else if (name.size() == 3 && hi > lo && name[2] == 's') cell = Grid::suitedCell(hi, lo);
        else if (name.size() == 3 && hi > lo && name[2] == 'o') cell = Grid::offsuitCell(hi, lo);
        if (cell < 0 || lo < 0 || n >= out.size() || seen[static_cast<size_t>(cell)]) throw "bad hand order";
        seen[static_cast<size_t>(cell)] = true;
        out[n++] = cell;
    }
    if (n != out.size()) throw "bad hand order";
    return out;
}

}  // namespace detail

// The 169 cells, each once, from AA down to 32o.
inline constexpr std::array<int, Grid::cellCount> cells = detail::build();

}  // namespace brindmoor::HandOrder
