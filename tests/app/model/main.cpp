// The model tests need an event loop for timers and queued deliveries.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("BrindmoorTests");
    QCoreApplication::setApplicationName("BrindmoorModelTests");
    // Never the user's real settings or folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
