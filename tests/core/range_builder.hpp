#pragma once
// Builds ranges for tests from hand names: a cell name ("AKs", "QQ") sets every
// combination of the cell, a combination name ("AhKd", higher card first) sets one.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/combos.hpp"
#include "core/grid.hpp"
#include "core/hand_range.hpp"

namespace brindmoor::fixtures {

inline int cellNamed(std::string_view name) {
    for (int cell = 0; cell < Grid::cellCount; ++cell)
        if (Grid::name(cell) == name) return cell;
    throw std::invalid_argument("no cell " + std::string(name));
}

inline int comboNamed(std::string_view name) {
    for (int c = 0; c < Combos::count; ++c)
        if (Combos::name(c) == name) return c;
    throw std::invalid_argument("no combination " + std::string(name));
}

inline HandRange rangeOf(std::initializer_list<std::pair<std::string_view, double>> hands) {
    HandRange r;
    for (const auto& [name, weight] : hands) {
        if (name.size() == 4) r.weights[static_cast<size_t>(comboNamed(name))] = weight;
        else r.setCell(cellNamed(name), weight);
    }
    return r;
}

// The names of the cells that hold every combination at weight 1, in cell order.
inline std::string fullCells(const HandRange& r) {
    std::string out;
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        if (r.cellWeight(cell) != Grid::comboCount(cell)) continue;
        if (!out.empty()) out += ' ';
        out += Grid::name(cell);
    }
    return out;
}

inline int heldCount(const HandRange& r) {
    int n = 0;
    for (double w : r.weights) n += w > 0;
    return n;
}

}  // namespace brindmoor::fixtures
