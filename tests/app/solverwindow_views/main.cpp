// The solver window's views, driven as real widgets on the offscreen platform. Its
// screen is 1920 by 1080, or the size BRINDMOOR_TEST_SCREEN gives ("1366x768"), so
// that the window's sizes can be seen on a small screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    QByteArray screen = qgetenv("BRINDMOOR_TEST_SCREEN");
    if (screen.isEmpty()) screen = "1920x1080";
    const QList<QByteArray> wh = screen.split('x');
    const QString config = dir.path() + "/screen.json";
    {
        QFile f(config);
        if (wh.size() == 2 && f.open(QIODevice::WriteOnly)) {
            f.write("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + wh[0] +
                    ", \"height\": " + wh[1] + ", \"logicalDpi\": 96}]}");
        }
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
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
