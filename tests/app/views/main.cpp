// The view tests drive real widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("BrindmoorTests");
    QApplication::setApplicationName("BrindmoorViewTests");
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
