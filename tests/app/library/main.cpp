// The library view tests drive real widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QApplication>

#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("BrindmoorTests");
    QApplication::setApplicationName("BrindmoorLibraryViewTests");
    // The widgets are tested with the application's own look.
    brindmoor::Theme::apply(app);
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
