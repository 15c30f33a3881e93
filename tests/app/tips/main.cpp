// Tooltips on the offscreen platform with screens of given sizes side by side, so that
// a tooltip can be seen on a large screen and on a small one: BRINDMOOR_TEST_SCREENS
// lists them from the left ("1366x768,640x480", which is also what it is without it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/test_screen.hpp"
#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    brindmoor::testing::useTestScreens(dir, "1366x768,640x480");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("BrindmoorTests");
    QApplication::setApplicationName("BrindmoorTipTests");
    // The tooltips are tested with the application's own look.
    brindmoor::Theme::apply(app);
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
