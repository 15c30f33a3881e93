// The model tests need an event loop for timers and queued deliveries.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("BrindmoorTests");
    QCoreApplication::setApplicationName("BrindmoorModelTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
