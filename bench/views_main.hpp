#pragma once
// What a benchmark program of the views runs as its main: on Qt's offscreen platform
// with the screens `screens` lists (one of 1366x768 unless told; BRINDMOOR_TEST_SCREENS
// lists others), in the application's look, the Google Benchmark suites the program
// registers.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/theme/theme.hpp"
#include "tests/app/test_screen.hpp"

namespace brindmoor::bench {

inline int runViewBenchmarks(int argc, char** argv, const char* screens = "1366x768") {
    QTemporaryDir dir;
    testing::useTestScreens(dir, screens);
    QApplication app(argc, argv);
    Theme::apply(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace brindmoor::bench
