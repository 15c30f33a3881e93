// The picture of the Library tab in the documentation: the main window with the
// starter pack's call page, a range loaded from it. Written only when
// BRINDMOOR_LIBRARY_SCREENSHOT names the file (scripts/screenshot.sh does that).
// BRINDMOOR_LIBRARY_SHOTS names a folder for pictures of the tab at the window sizes
// that matter (the default, the smallest, a 1366 by 768 screen) and on every page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include "app/library/library_view.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/library/spot_matrix.hpp"
#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/views/content_view.hpp"
#include "app/views/side_panel.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"

using namespace brindmoor;

namespace {

struct Scene {
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<BrindmoorApp> app;

    Scene() {
        qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
        settings = std::make_unique<QSettings>(dir.path() + "/settings.ini", QSettings::IniFormat);
        settings->setValue(BrindmoorApp::noticeKey, true);
        settings->setValue("libraryAction", "call");
        AppModelServices services;
        services.settings = settings.get();
        app = std::make_unique<BrindmoorApp>(std::move(services));
        app->start();
        const SavedRange* call = StarterPacks::all().front().rangeNamed("BB call vs BTN");
        app->model().loadSaved(*call);
        QTest::qWait(50);
    }
    ~Scene() {
        app.reset();
        qunsetenv("BRINDMOOR_RANGES");
    }
    QImage grab(QSize content) {
        MainWindow* window = app->mainWindow();
        window->resize(content.width(), content.height() + window->menuBar()->sizeHint().height());
        QTest::qWait(50);
        return window->grab().toImage();
    }
};

}  // namespace

TEST(Screenshot, LibraryTab) {
    const QString path = qEnvironmentVariable("BRINDMOOR_LIBRARY_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "BRINDMOOR_LIBRARY_SCREENSHOT names no file";
    Scene scene;
    AppModel& m = scene.app->model();
    while (m.running() || !m.result() || m.stale()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(m.result().has_value());
    ASSERT_TRUE(scene.grab({1280, 820}).save(path));
}

TEST(Screenshot, LibraryTabAtEverySize) {
    const QString folder = qEnvironmentVariable("BRINDMOOR_LIBRARY_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "BRINDMOOR_LIBRARY_SHOTS names no folder";
    Scene scene;
    RangeLibraryStore& store = scene.app->model().library();
    const std::pair<const char*, QSize> sizes[] = {{"default", {1280, 820}}, {"smallest", {1180, 760}},
                                                   {"1366x768", {1366, 760}}};
    for (const auto& [name, size] : sizes) {
        for (SpotAction action : {SpotAction::open, SpotAction::call, SpotAction::vsThreeBet}) {
            store.setAction(action);
            QTest::qWait(20);
            scene.grab(size).save(QDir(folder).filePath(QString("%1-%2.png").arg(name).arg(static_cast<int>(action))));
        }
        store.setShowOthers(true);
        QTest::qWait(20);
        scene.grab(size).save(QDir(folder).filePath(QString("%1-other.png").arg(name)));
        store.setShowOthers(false);
        store.setQuery("btn");
        QTest::qWait(20);
        scene.grab(size).save(QDir(folder).filePath(QString("%1-search.png").arg(name)));
        store.setQuery("");
    }
    // The save sheet over the window.
    LibraryView* view = scene.app->mainWindow()->content()->sidePanel()->libraryPage();
    ASSERT_NE(view, nullptr);
    store.setAction(SpotAction::call);
    QTest::qWait(20);
    SpotMatrix* matrix = view->matrix();
    QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellRect(4, 4).center());  // BTN call vs CO
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_NE(view->saveSheet(), nullptr);
    view->saveSheet()->grab().save(QDir(folder).filePath("sheet.png"));
    scene.grab({1280, 820}).save(QDir(folder).filePath("sheet-window.png"));

    // On a 1366 by 768 screen, with a new pack's name too long for a file name: the
    // sheet refuses it and keeps its width.
    SaveRangeSheet* sheet = view->saveSheet();
    scene.grab({1366, 760});
    QTest::keyClick(sheet->packBox(), Qt::Key_End);
    QTest::keyClicks(sheet->newPackField(), QString(300, 'x'));
    QTest::qWait(50);
    EXPECT_EQ(sheet->width(), SaveRangeSheet::sheetWidth);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->grab().save(QDir(folder).filePath("sheet-refused.png"));
    scene.grab({1366, 760}).save(QDir(folder).filePath("sheet-refused-window.png"));
}
