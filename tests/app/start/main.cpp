// The program-start tests: each starts the program as main() does, in a process of its
// own, so this program makes no Qt application of its own.
#include <gtest/gtest.h>

#include <QByteArray>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
