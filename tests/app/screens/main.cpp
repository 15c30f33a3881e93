// Both windows on the screens BRINDMOOR_TEST_SCREENS gives from the left ("1024x600",
// "1024x600,1920x1080"), or on 1920 by 1080 with 1024 by 600 at its right when it
// gives none, driven as real widgets on the offscreen platform. They start on the
// first screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/test_screen.hpp"
#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    brindmoor::testing::useTestScreens(dir, "1920x1080,1024x600");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("BrindmoorTests");
    QApplication::setApplicationName("BrindmoorScreenTests");
    // The widgets are tested with the application's own look.
    brindmoor::Theme::apply(app);
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
