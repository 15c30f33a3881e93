// The pack format on the starter pack, the merge of packs based on it, the store over
// a folder of large packs: its first read (at start, before any window shows) and the
// re-read each time the application becomes active, and the lock every save takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <malloc.h>

#include <QSettings>
#include <QTemporaryDir>

#include "process_memory.hpp"
#include "library/pack_lock.hpp"
#include "library/range_library.hpp"
#include "library/range_library_store.hpp"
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

namespace {

namespace fs = std::filesystem;

std::string number(long n) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// A pack folder of its own with a settings file beside it, BRINDMOOR_RANGES pointing
// at it while it lives. Its files are dated a minute back, as files written earlier.
class Folder {
public:
    Folder() : settings_(root_.filePath("settings.ini"), QSettings::IniFormat) {
        packs_ = root_.filePath("packs").toStdString();
        fs::create_directories(packs_);
        qputenv("BRINDMOOR_RANGES", QByteArray::fromStdString(packs_));
    }
    ~Folder() { qunsetenv("BRINDMOOR_RANGES"); }

    std::string path(const std::string& file) const { return packs_ + "/" + file; }
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(path(file), std::ios::binary | std::ios::trunc) << text;
        age(file, std::chrono::minutes(1));
    }
    // Dates the file that long before now.
    void age(const std::string& file, std::chrono::seconds by) const {
        fs::last_write_time(path(file), fs::file_time_type::clock::now() - by);
    }
    std::unique_ptr<RangeLibraryStore> open() { return std::make_unique<RangeLibraryStore>(&settings_); }

private:
    QTemporaryDir root_;
    std::string packs_;
    QSettings settings_;
};

// A pack whose positions line names 100,000 positions, followed by 2,000 spot lines
// (0.7 MB).
std::string hundredThousandPositions() {
    std::string text = "positions:";
    for (long i = 0; i < 100'000; ++i) {
        text += " P";
        text += number(i);
    }
    text += "\n";
    for (long i = 1; i <= 2'000; ++i) {
        text += 'P';
        text += number(i * 37);
        text += " call vs P";
        text += number(i * 37 - 1);
        text += ": AA\n";
    }
    return text;
}

// 49,000 short lines, each a range of its own: one cell at a weight of 1% to 99%.
std::string shortLines(int seed) {
    static constexpr const char* cells[] = {"AA", "AKs", "AKo", "KK", "KQs", "KQo", "QQ", "T9s", "76s", "22"};
    std::string text;
    for (long i = 0; i < 49'000; ++i) {
        text += 'r';
        text += number(i);
        text += ": ";
        text += cells[(i + seed) % 10];
        text += '@';
        text += number(1 + (i / 10) % 99);
        text += '\n';
    }
    return text;
}

std::string largeName(int k) {
    std::string name = "Large ";
    name += number(k);
    name += ".txt";
    return name;
}

// The resident memory's peak measured from here on.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// The first read of a pack with 100,000 positions and 2,000 spot lines (target: under
// 0.3 s; it used to look every word up among all positions, 12.8 s).
static void BM_StoreReadsHundredThousandPositions(benchmark::State& state) {
    Folder folder;
    folder.write("Wide.txt", hundredThousandPositions());
    size_t ranges = 0;
    for (auto _ : state) {
        const auto store = folder.open();
        ranges = store->packs().back().ranges.size();
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(BM_StoreReadsHundredThousandPositions)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four packs of 49,000 short lines: the first read, and what the 196,000 ranges take
// in memory (the heap in use while the store holds them, and the resident peak of the
// first read, before the heap holds freed memory to reuse).
static void BM_StoreReadsFourLargePacks(benchmark::State& state) {
    Folder folder;
    for (int k = 0; k < 4; ++k) folder.write(largeName(k), shortLines(k));
    double peak = 0, held = 0;
    size_t ranges = 0;
    bool first = true;
    for (auto _ : state) {
        const double heapBefore = static_cast<double>(mallinfo2().uordblks);
        const double residentBefore = bench::residentBytes();
        resetPeak();
        const auto store = folder.open();
        if (first) peak = bench::peakResidentBytes() - residentBefore;
        first = false;
        held = static_cast<double>(mallinfo2().uordblks) - heapBefore;
        ranges = 0;
        for (const auto& p : store->packs()) ranges += p.ranges.size();
    }
    state.counters["ranges"] = static_cast<double>(ranges);
    state.counters["first peak MB"] = peak / 1e6;
    state.counters["held B/range"] = held / static_cast<double>(ranges);
}
BENCHMARK(BM_StoreReadsFourLargePacks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The re-read when the application becomes active again, with those four packs:
// nothing changed, or one pack was edited meanwhile (the resident memory's growth
// above what it was before the re-read, at its peak).
static void BM_StoreReloadFourLargePacks(benchmark::State& state) {
    const bool oneChanged = state.range(0) != 0;
    Folder folder;
    for (int k = 0; k < 4; ++k) folder.write(largeName(k), shortLines(k));
    const auto store = folder.open();
    double peak = 0;
    long round = 0;
    for (auto _ : state) {
        if (oneChanged) {
            state.PauseTiming();
            folder.write(largeName(2), shortLines(static_cast<int>(++round)));
            state.ResumeTiming();
        }
        const double before = bench::residentBytes();
        resetPeak();
        store->reload();
        peak = std::max(peak, bench::peakResidentBytes() - before);
    }
    state.counters["peak growth MB"] = peak / 1e6;
}
BENCHMARK(BM_StoreReloadFourLargePacks)->Arg(0)->Arg(1)->ArgNames({"changed"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Taking a pack's lock and letting it go, as every save and delete does: with the name
// free, or with a lock file that a copy that died left there.
static void BM_PackLockTakeAndLetGo(benchmark::State& state) {
    const bool leftThere = state.range(0) != 0;
    QTemporaryDir folder;
    const std::string lockFile = folder.filePath("P.txt.lock").toStdString();
    for (auto _ : state) {
        if (leftThere) {
            state.PauseTiming();
            std::ofstream(lockFile) << "999999999\nBrindmoor\nelsewhere\n";
            state.ResumeTiming();
        }
        const PackLock lock(folder.path(), QStringLiteral("P.txt"));
        if (lock.failure()) {
            state.SkipWithError(lock.failure()->c_str());
            break;
        }
    }
}
BENCHMARK(BM_PackLockTakeAndLetGo)->Arg(0)->Arg(1)->ArgNames({"left"})->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
