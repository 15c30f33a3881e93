#pragma once
// The offscreen platform with one screen of the size BRINDMOOR_TEST_SCREEN gives
// ("1366x768"), or 1920 by 1080 when it gives none, so that a program's windows can
// be seen on a small screen. Called before the Qt application is made; the screen's
// description is written into `folder`, which must outlive the application.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace brindmoor::testing {

inline void useTestScreen(const QTemporaryDir& folder) {
    QByteArray screen = qgetenv("BRINDMOOR_TEST_SCREEN");
    if (screen.isEmpty()) screen = "1920x1080";
    const QList<QByteArray> wh = screen.split('x');
    const QString config = folder.path() + "/screen.json";
    {
        QFile f(config);
        if (wh.size() == 2 && f.open(QIODevice::WriteOnly)) {
            f.write("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " + wh[0] +
                    ", \"height\": " + wh[1] + ", \"logicalDpi\": 96}]}");
        }
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
}

}  // namespace brindmoor::testing
