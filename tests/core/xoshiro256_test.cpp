#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "core/exact_units.hpp"
#include "core/xoshiro256.hpp"

using namespace brindmoor;

// Seed 0 gives the well-known first SplitMix64 outputs as state, and the published
// generator's first draws from that state.
TEST(Xoshiro256, SeedingAndFirstDraws) {
    Xoshiro256 g(0);
    const std::array<std::uint64_t, 4> state{0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4, 0x06c45d188009454f,
                                             0xf88bb8a8724c81ec};
    EXPECT_EQ(g.state(), state);
    EXPECT_EQ(g.next(), 0x99ec5f36cb75f2b4u);
    EXPECT_EQ(g.next(), 0xbf6e1f784956452au);
    EXPECT_EQ(g.next(), 0x1a5f849d4933e6e0u);

    Xoshiro256 one(1);
    EXPECT_EQ(one.state()[0], 0x910a2dec89025cc1u);
    EXPECT_EQ(one.next(), 0xb3f2af6d0fc710c5u);
    EXPECT_EQ(Xoshiro256::fromState(state).next(), 0x99ec5f36cb75f2b4u);
}

TEST(Xoshiro256, BelowStaysInRangeAndCoversIt) {
    Xoshiro256 g(42);
    for (std::uint64_t r : {1u, 2u, 3u, 7u, 52u, 1000u}) {
        std::vector<int> seen(r);
        for (int k = 0; k < 20000; ++k) {
            const auto x = g.below(r);
            ASSERT_LT(x, r);
            ++seen[x];
        }
        for (std::uint64_t x = 0; x < r; ++x) EXPECT_GT(seen[x], 0) << "r " << r << " never gave " << x;
    }
}

// Work units are shuffled the same way on every run: a permutation that depends only
// on the number of units.
TEST(Xoshiro256, UnitShuffleIsFixed) {
    auto b0 = [] {
        std::vector<int> v(5000);
        std::iota(v.begin(), v.end(), 0);
        return v;
    };
    std::vector<int> a(5000), b(5000);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 0);
    shuffleUnits(a);
    shuffleUnits(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, b0());
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < 5000; ++k) ASSERT_EQ(sorted[static_cast<size_t>(k)], k);

    std::vector<int> one{7};
    shuffleUnits(one);
    EXPECT_EQ(one, std::vector<int>{7});
}
