// The pack format on the starter pack: the store reads and parses every pack file at
// each reload (every time the application becomes active), and merges each pack based
// on the starter pack.
#include <benchmark/benchmark.h>

#include <string>

#include "library/range_library.hpp"
#include "library/starter_packs.hpp"

using namespace brindmoor;

static void BM_ParseStarterText(benchmark::State& state) {
    for (auto _ : state) {
        RangePack pack = RangeLibrary::parse("8max-100bb", StarterPacks::starterText, RangeOrigin::mine);
        benchmark::DoNotOptimize(pack.ranges.data());
    }
    state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_ParseStarterText)->Unit(benchmark::kMicrosecond);

static void BM_MergeWithStarter(benchmark::State& state) {
    const RangePack& starter = StarterPacks::all().front();
    const RangePack mine = RangeLibrary::parse("Mine", "based on: 8max-100bb\nBTN open: 22+\nLimp: 22+\n", RangeOrigin::mine);
    for (auto _ : state) {
        RangePack merged = RangeLibrary::merge(starter, mine);
        benchmark::DoNotOptimize(merged.ranges.data());
    }
}
BENCHMARK(BM_MergeWithStarter)->Unit(benchmark::kMicrosecond);

// A large pack based on the starter pack, merged at every reload: 20,000 user ranges,
// the first 94 in the starter ranges' places (target: under 50 ms).
static void BM_MergeTwentyThousandRanges(benchmark::State& state) {
    const RangePack& starter = StarterPacks::all().front();
    std::string text = "based on: 8max-100bb\n";
    for (const auto& r : starter.ranges) text += r.name() + ": 22+\n";
    for (size_t i = starter.ranges.size(); i < 20000; ++i) text += "Range " + std::to_string(i) + ": 22+\n";
    const RangePack mine = RangeLibrary::parse("Mine", text, RangeOrigin::mine);
    for (auto _ : state) {
        RangePack merged = RangeLibrary::merge(starter, mine);
        benchmark::DoNotOptimize(merged.ranges.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mine.ranges.size()));
}
BENCHMARK(BM_MergeTwentyThousandRanges)->Unit(benchmark::kMillisecond);

static void BM_SearchStarterPack(benchmark::State& state) {
    const RangePack& starter = StarterPacks::all().front();
    for (auto _ : state) {
        int hits = 0;
        for (const auto& r : starter.ranges) hits += RangeLibrary::matches(r, "bb call btn") ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 94);
}
BENCHMARK(BM_SearchStarterPack)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
