#pragma once
// The solver engine's failures, each with the sentence the user sees.

#include <string>

namespace brindmoor {

struct SolverError {
    enum class Kind { size, board, noHands, config, tooLarge, path, cannotDeal };
    Kind kind = Kind::config;
    std::string text;    // size: the offending token; board, config, path: the sentence
    int player = 0;      // noHands
    double bytes = 0;    // tooLarge
    double limit = 0;    // tooLarge

    static SolverError size(std::string token) { return {Kind::size, std::move(token), 0, 0, 0}; }
    static SolverError board(std::string sentence) { return {Kind::board, std::move(sentence), 0, 0, 0}; }
    static SolverError noHands(int player) { return {Kind::noHands, {}, player, 0, 0}; }
    static SolverError config(std::string sentence) { return {Kind::config, std::move(sentence), 0, 0, 0}; }
    static SolverError tooLarge(double bytes, double limit) { return {Kind::tooLarge, {}, 0, bytes, limit}; }
    static SolverError path(std::string sentence) { return {Kind::path, std::move(sentence), 0, 0, 0}; }
    static SolverError cannotDeal() { return {Kind::cannotDeal, {}, 0, 0, 0}; }

    std::string description() const;
    bool operator==(const SolverError&) const = default;
};

}  // namespace brindmoor
