#!/usr/bin/env bash
# Makes docs/main-window.png and docs/library.png, the pictures of the main window
# in the README: the optimised build's view tests draw the window on Qt's offscreen
# platform.
set -euo pipefail
cd "$(dirname "$0")/.."
make build
BRINDMOOR_SCREENSHOT="$PWD/docs/main-window.png" QT_QPA_PLATFORM=offscreen \
  build/release/tests/app/app_view_tests --gtest_filter='Screenshot.*'
BRINDMOOR_LIBRARY_SCREENSHOT="$PWD/docs/library.png" QT_QPA_PLATFORM=offscreen \
  build/release/tests/app/app_library_tests --gtest_filter='Screenshot.LibraryTab'
echo "Wrote docs/main-window.png and docs/library.png"
