#pragma once
// The checked form of an equity request that the exact and Monte Carlo methods work
// from: the players' live combinations and the cards out of play.

#include <cstdint>
#include <vector>

#include "core/cards.hpp"

namespace brindmoor {

// A live combination of a player has a weight above 0 and holds no board or dead card.
struct Prepared {
    int np = 0;                 // number of players
    CardMask boardMask = 0;     // the board
    CardMask usedMask = 0;      // the board and the dead cards
    int toDeal = 0;             // board cards still to come: 5 - board count
    std::vector<std::vector<CardMask>> liveMasks;  // per player, in combination order
    std::vector<std::vector<double>> liveWeights;  // the same combinations' weights
    double evaluations = 0;     // the work estimate of an exact run
};

}  // namespace brindmoor
