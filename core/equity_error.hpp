#pragma once
// The failures of an equity job, each with the sentence the user sees.

#include <string>
#include <string_view>

namespace brindmoor {

struct EquityError {
    enum class Kind { playerCount, board, emptyRange, noHands, tooLarge, cannotDeal };

    // The three sentences of a bad board or bad dead cards.
    static constexpr std::string_view boardTooLong = "The board has more than 5 cards.";
    static constexpr std::string_view badCardId = "A card id is not valid.";
    static constexpr std::string_view cardTwice = "A card is on the board or in the dead cards two times.";

    Kind kind = Kind::cannotDeal;
    int number = 0;        // playerCount: the number of ranges; emptyRange, noHands: the player, from 1
    std::string sentence;  // board: the sentence
    double seconds = 0;    // tooLarge: the estimated time of an exact run

    static EquityError playerCount(int ranges) { return {Kind::playerCount, ranges, {}, 0}; }
    static EquityError board(std::string_view sentence) { return {Kind::board, 0, std::string(sentence), 0}; }
    static EquityError emptyRange(int player) { return {Kind::emptyRange, player, {}, 0}; }
    static EquityError noHands(int player) { return {Kind::noHands, player, {}, 0}; }
    static EquityError tooLarge(double seconds) { return {Kind::tooLarge, 0, {}, seconds}; }
    static EquityError cannotDeal() { return {Kind::cannotDeal, 0, {}, 0}; }

    std::string description() const;
    bool operator==(const EquityError&) const = default;
};

}  // namespace brindmoor
