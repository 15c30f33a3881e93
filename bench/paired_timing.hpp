#pragma once
// A case timed in turn with a reference case, so that both meet the same machine: each
// iteration times the case, then the reference. The case's time is the benchmark's
// (manual) time; the reference's, in milliseconds, and the ratio of the two are
// counters under the given names.

#include <benchmark/benchmark.h>

namespace brindmoor::bench {

// `seconds(reference)` runs the case (false) or the reference (true) once and gives
// the seconds it took.
template <class Seconds>
void timeAgainstReference(benchmark::State& state, Seconds seconds, const char* referenceMs, const char* ratio) {
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const double once = seconds(false);
        ours += once;
        theirs += seconds(true);
        state.SetIterationTime(once);
    }
    state.counters[referenceMs] = theirs * 1e3 / static_cast<double>(state.iterations());
    state.counters[ratio] = theirs > 0 ? ours / theirs : 0;
}

}  // namespace brindmoor::bench
