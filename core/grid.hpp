#pragma once
// The 13 by 13 grid of starting hands. Cell = row * 13 + column, row and column 0
// for the ace: pairs on the diagonal, suited hands above it, offsuit hands below.

#include <string>

namespace brindmoor::Grid {

inline constexpr int cellCount = 169;

constexpr int row(int cell) { return cell / 13; }
constexpr int column(int cell) { return cell % 13; }
constexpr bool isPair(int cell) { return row(cell) == column(cell); }
constexpr bool isSuited(int cell) { return row(cell) < column(cell); }
constexpr bool isOffsuit(int cell) { return row(cell) > column(cell); }
// The higher and lower rank (0 = deuce .. 12 = ace) of a cell.
constexpr int highRank(int cell) { return 12 - (row(cell) < column(cell) ? row(cell) : column(cell)); }
constexpr int lowRank(int cell) { return 12 - (row(cell) < column(cell) ? column(cell) : row(cell)); }
// The cell of a pair, a suited or an offsuit hand of ranks hi >= lo.
constexpr int pairCell(int rank) { return (12 - rank) * 14; }
constexpr int suitedCell(int hi, int lo) { return (12 - hi) * 13 + (12 - lo); }
constexpr int offsuitCell(int hi, int lo) { return (12 - lo) * 13 + (12 - hi); }
// How many combinations a cell holds: 6, 4 or 12.
constexpr int comboCount(int cell) { return isPair(cell) ? 6 : isSuited(cell) ? 4 : 12; }

// "AA", "AKs", "AKo".
std::string name(int cell);

}  // namespace brindmoor::Grid
