#!/usr/bin/env bash
# Makes docs/main-window.png, docs/library.png and docs/solver-window.png, the
# pictures in the README: the optimised build's view tests draw the windows on Qt's
# offscreen platform (the solver window after solving a flop: a minute or two).
set -euo pipefail
cd "$(dirname "$0")/.."
make build
BRINDMOOR_SCREENSHOT="$PWD/docs/main-window.png" QT_QPA_PLATFORM=offscreen \
  build/release/tests/app/app_view_tests --gtest_filter='Screenshot.*'
BRINDMOOR_LIBRARY_SCREENSHOT="$PWD/docs/library.png" QT_QPA_PLATFORM=offscreen \
  build/release/tests/app/app_library_tests --gtest_filter='Screenshot.LibraryTab'
BRINDMOOR_SOLVER_SCREENSHOT="$PWD/docs/solver-window.png" \
  build/release/tests/app/solver_window_view_tests --gtest_filter='Screenshot.*'
echo "Wrote docs/main-window.png, docs/library.png and docs/solver-window.png"
