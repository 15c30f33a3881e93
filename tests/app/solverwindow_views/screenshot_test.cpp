// The picture of the solver window in the documentation: a flop solved from the main
// window's first two players, with a hand selected. Written only when
// BRINDMOOR_SOLVER_SCREENSHOT names the file (scripts/screenshot.sh does that).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/brindmoor_app.hpp"
#include "app/solverwindow/solver_window.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

// Seeds a temporary settings file, starts the whole application on it and drives the solver
// through its model: wait until solving is allowed, solve, select a cell, wait for its values,
// then grab the window. The waits run the event loop, which lets the solve's results arrive.
TEST(Screenshot, SolverWindow) {
    const QString path = qEnvironmentVariable("BRINDMOOR_SOLVER_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "BRINDMOOR_SOLVER_SCREENSHOT names no file";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    settings.setValue(BrindmoorApp::noticeKey, true);
    settings.setValue("ranges", QStringList{"66+,A9s+,KTs+,QTs+,JTs,T9s,98s,87s,AJo+,KQo",
                                            "QQ+,AKs,AKo,AQs,JJ@75,TT@50,AJs@50,KQs@50,A5s@50,76s@50"});
    settings.setValue("board", "Ks7h2h");
    AppModelServices services;
    // The services hold only a pointer, so the settings are declared outside the block and outlive
    // the application.
    services.settings = &settings;
    {
        BrindmoorApp app(std::move(services));
        app.start();
        app.openSolver();
        SolverWindow* w = app.solverWindow();
        SolverModel& s = app.solverModel();
        // One integer carries both sides as width times 10000 plus height: 12800820 gives 1280 by
        // 820.
        const QSize size = qEnvironmentVariableIsSet("BRINDMOOR_SOLVER_SCREENSHOT_SIZE")
                               ? QSize(qEnvironmentVariableIntValue("BRINDMOOR_SOLVER_SCREENSHOT_SIZE") / 10000,
                                       qEnvironmentVariableIntValue("BRINDMOOR_SOLVER_SCREENSHOT_SIZE") % 10000)
                               : w->size();
        w->resize(size);

        QElapsedTimer clock;
        // Started once and never restarted, so the ten-minute limits below include the time spent
        // on earlier waits.
        clock.start();
        while (!s.canSolve() && clock.elapsed() < 60000) QTest::qWait(20);
        ASSERT_TRUE(s.canSolve()) << s.size().text;
        s.solve();
        while (s.running() && clock.elapsed() < 600000) QTest::qWait(50);
        ASSERT_FALSE(s.running());
        s.setSelectedCell(Grid::suitedCell(12, 11));  // AKs
        while (s.valuesPending() && clock.elapsed() < 600000) QTest::qWait(20);
        // Gives pending repaints time to run before the grab.
        QTest::qWait(200);
        const QImage image = w->grab().toImage();
        ASSERT_TRUE(image.save(path));
    }
    qunsetenv("BRINDMOOR_RANGES");
}
