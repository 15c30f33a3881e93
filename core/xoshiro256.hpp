#pragma once
// xoshiro256**, the random number generator of the equity engine: the shuffle of
// the exact work units and the Monte Carlo streams. Seeded by SplitMix64.

#include <array>
#include <bit>
#include <cstdint>

namespace brindmoor {

class Xoshiro256 {
public:
    static constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;

    // The four state words are SplitMix64 outputs: s_i = mix(seed + (i + 1) * golden).
    explicit constexpr Xoshiro256(std::uint64_t seed) {
        for (std::uint64_t i = 0; i < 4; ++i) s_[i] = mix(seed + (i + 1) * golden);
    }
    // Starts from the given state words as they stand.
    static constexpr Xoshiro256 fromState(const std::array<std::uint64_t, 4>& state) {
        Xoshiro256 g(0);
        g.s_ = state;
        return g;
    }

    constexpr std::uint64_t next() {
        const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }

    // Uniform in 0 .. r - 1 (r > 0): the high word of draw * r, redrawing while the
    // low word falls in the biased remainder.
    constexpr std::uint64_t below(std::uint64_t r) {
        unsigned __int128 m = static_cast<unsigned __int128>(next()) * r;
        if (static_cast<std::uint64_t>(m) < r) {
            const std::uint64_t t = (0 - r) % r;
            while (static_cast<std::uint64_t>(m) < t) m = static_cast<unsigned __int128>(next()) * r;
        }
        return static_cast<std::uint64_t>(m >> 64);
    }

    constexpr const std::array<std::uint64_t, 4>& state() const { return s_; }

    static constexpr std::uint64_t mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

private:
    std::array<std::uint64_t, 4> s_{};
};

// The high word of the 128-bit product v * n: maps a uniform 64-bit draw onto 0 .. n - 1.
constexpr std::uint64_t mulHigh(std::uint64_t v, std::uint64_t n) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(v) * n) >> 64);
}

}  // namespace brindmoor
