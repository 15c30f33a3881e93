// Evaluator throughput on one thread: over every seven-card set, and over random masks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/cards.hpp"
#include "core/evaluator.hpp"

using namespace brindmoor;

// Visits each of the 133,784,560 seven-card sets once, as the indices always rise from a to g.
static void BM_EvaluateAllSevenCardSets(benchmark::State& state) {
    CardMask bits[52];
    for (int c = 0; c < 52; ++c) bits[c] = Cards::bit(c);
    std::uint64_t n = 0;
    for (auto _ : state) {
        std::uint32_t acc = 0;
        for (int a = 0; a < 46; ++a)
          for (int b = a + 1; b < 47; ++b)
            for (int c = b + 1; c < 48; ++c)
              for (int d = c + 1; d < 49; ++d)
                for (int e = d + 1; e < 50; ++e) {
                  // The shared part of the mask is built outside the inner loops, so the innermost
                  // step adds one card and evaluates.
                  const CardMask me = bits[a] | bits[b] | bits[c] | bits[d] | bits[e];
                  for (int f = e + 1; f < 51; ++f) {
                    const CardMask mf = me | bits[f];
                    for (int g = f + 1; g < 52; ++g) acc += evaluate(mf | bits[g]);
                    // Counts the inner loop's steps at once: g runs from f + 1 to 51, so f = 50
                    // adds 1.
                    n += static_cast<std::uint64_t>(51 - f);
                  }
                }
        // Using the sum keeps the compiler from dropping the evaluations; its value has no meaning
        // and may wrap.
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(static_cast<int64_t>(n));
}
BENCHMARK(BM_EvaluateAllSevenCardSets)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_EvaluateRandomMasks(benchmark::State& state) {
    // The fixed seed gives the same 65,536 masks in every run.
    std::mt19937_64 rng(1);
    std::vector<CardMask> masks(1 << 16);
    for (auto& m : masks) {
        m = 0;
        for (int k = 0; k < 7;) {
            const CardMask b = Cards::bit(static_cast<CardId>(rng() % 52));
            // A repeated card is drawn again, so each mask ends with seven different cards.
            if (!(m & b)) { m |= b; ++k; }
        }
    }
    for (auto _ : state) {
        std::uint32_t acc = 0;
        for (CardMask m : masks) acc += evaluate(m);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * masks.size()));
}
BENCHMARK(BM_EvaluateRandomMasks);

BENCHMARK_MAIN();
