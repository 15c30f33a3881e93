#pragma once
// The runouts of k cards from a deck of n cards, numbered 0, 1, 2 ... in the
// lexicographic order of their deck positions. Work is shared out as ranges of these
// numbers: a walk starts at the first number of its range and steps to the next.

#include <array>
#include <cstdint>

#include "core/cards.hpp"

namespace brindmoor {

namespace runout_ranks_detail {

constexpr std::array<std::array<std::uint64_t, 6>, 53> buildBinomial() {
    std::array<std::array<std::uint64_t, 6>, 53> b{};
    for (size_t n = 0; n <= 52; ++n) {
        b[n][0] = 1;
        for (size_t r = 1; r <= 5 && r <= n; ++r) b[n][r] = b[n - 1][r - 1] + (r <= n - 1 ? b[n - 1][r] : 0);
    }
    return b;
}

}  // namespace runout_ranks_detail

// n over r for n up to 52 and r up to 5.
inline constexpr std::array<std::array<std::uint64_t, 6>, 53> binomial = runout_ranks_detail::buildBinomial();

// The number of k-card runouts of an n-card deck (0 when the deck is too small).
constexpr std::uint64_t runoutCount(int n, int k) {
    return n >= k && k >= 0 && k <= 5 ? binomial[static_cast<size_t>(n)][static_cast<size_t>(k)] : 0;
}

// Walks runouts of k cards (0 to 5) from the first n entries of a deck of single-card masks.
class RunoutWalk {
public:
    RunoutWalk(const CardMask* deck, int n, int k) : deck_(deck), n_(n), k_(k) {}

    // Moves to runout number `rank`.
    void seek(std::uint64_t rank) {
        int c = 0;
        for (int i = 0; i < k_; ++i) {
            for (;; ++c) {
                const std::uint64_t after = binomial[static_cast<size_t>(n_ - c - 1)][static_cast<size_t>(k_ - i - 1)];
                if (rank < after) break;
                rank -= after;
            }
            pos_[static_cast<size_t>(i)] = c++;
        }
    }

    // The cards of the current runout.
    CardMask mask() const {
        CardMask m = 0;
        for (int i = 0; i < k_; ++i) m |= deck_[pos_[static_cast<size_t>(i)]];
        return m;
    }

    // Moves to the next runout; past the last one it stays there.
    void advance() {
        int i = k_ - 1;
        while (i >= 0 && pos_[static_cast<size_t>(i)] == n_ - k_ + i) --i;
        if (i < 0) return;
        ++pos_[static_cast<size_t>(i)];
        for (int j = i + 1; j < k_; ++j) pos_[static_cast<size_t>(j)] = pos_[static_cast<size_t>(j - 1)] + 1;
    }

private:
    const CardMask* deck_;
    int n_;
    int k_;
    std::array<int, 5> pos_{};
};

}  // namespace brindmoor
