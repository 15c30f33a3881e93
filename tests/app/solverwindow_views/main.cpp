// The solver window's views, driven as real widgets on the offscreen platform. Its
// screen is 1920 by 1080, or the size BRINDMOOR_TEST_SCREENS gives ("1366x768"), so
// that the window's sizes can be seen on a small screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/test_screen.hpp"
#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    brindmoor::testing::useTestScreens(dir, "1920x1080");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("BrindmoorTests");
    QApplication::setApplicationName("BrindmoorSolverViewTests");
    // The widgets are tested with the application's own look.
    brindmoor::Theme::apply(app);
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
