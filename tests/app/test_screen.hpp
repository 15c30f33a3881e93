#pragma once
// The offscreen platform with the screens BRINDMOOR_TEST_SCREENS lists from the left,
// side by side ("1366x768,640x480"; the first is the primary screen), or with
// `fallback` when it lists none, so that a program's windows and tooltips can be seen
// on small screens and large ones. Called before the Qt application is made; the
// screens' description is written into `folder`, which must outlive the application.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace brindmoor::testing {

inline void useTestScreens(const QTemporaryDir& folder, const QByteArray& fallback) {
    QByteArray sizes = qgetenv("BRINDMOOR_TEST_SCREENS");
    if (sizes.isEmpty()) sizes = fallback;
    QByteArray screens;
    int left = 0;
    int count = 0;
    for (const QByteArray& size : sizes.split(',')) {
        const QList<QByteArray> wh = size.split('x');
        if (wh.size() != 2) continue;
        if (!screens.isEmpty()) screens += ',';
        // The platform makes the screens in the order of their names, and the first
        // one made is the primary screen: the names keep the order of the list.
        const QByteArray name = QByteArray::number(++count) + ": " + size;
        screens += "{\"name\": \"" + name + "\", \"x\": " + QByteArray::number(left) + ", \"y\": 0, \"width\": " +
                   wh[0] + ", \"height\": " + wh[1] + ", \"logicalDpi\": 96}";
        left += wh[0].toInt();
    }
    const QString config = folder.path() + "/screens.json";
    {
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) f.write("{\"screens\": [" + screens + "]}");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
}

}  // namespace brindmoor::testing
