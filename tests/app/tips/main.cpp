// Tooltips on the offscreen platform with screens of given sizes side by side, so that
// a tooltip can be seen on a large screen and on a small one: BRINDMOOR_TEST_SCREENS
// lists them from the left ("1366x768,640x480", which is also what it is without it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QTemporaryDir dir;
    QByteArray sizes = qgetenv("BRINDMOOR_TEST_SCREENS");
    if (sizes.isEmpty()) sizes = "1366x768,640x480";
    QByteArray screens;
    int left = 0;
    for (const QByteArray& size : sizes.split(',')) {
        const QList<QByteArray> wh = size.split('x');
        if (wh.size() != 2) continue;
        if (!screens.isEmpty()) screens += ',';
        screens += "{\"name\": \"" + size + "\", \"x\": " + QByteArray::number(left) + ", \"y\": 0, \"width\": " +
                   wh[0] + ", \"height\": " + wh[1] + ", \"logicalDpi\": 96}";
        left += wh[0].toInt();
    }
    const QString config = dir.path() + "/screens.json";
    {
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) f.write("{\"screens\": [" + screens + "]}");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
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
