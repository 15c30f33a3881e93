#!/usr/bin/env bash
# Runs every Google Benchmark suite of the release build.
set -euo pipefail
dir=${1:-build/release}
for b in "$dir"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
