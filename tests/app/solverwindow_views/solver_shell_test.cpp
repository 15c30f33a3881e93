// The solver window in the application: its three open buttons, one window that a
// second open brings to the front, the Solver menu between Equity and Help, the
// shortcuts from both windows, and quitting by the main window, also mid-solve.
#include <QAction>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/solver_menu.hpp"
#include "app/solverwindow/open_solver_button.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/views/content_view.hpp"
#include "app/solverwindow/solver_window.hpp"
#include "app/views/equity_panel.hpp"
#include "app/views/view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

class SolverShellTest : public ViewTest {
protected:
    // The main window's services with time and equity jobs in the test's hands; the
    // study notice was acknowledged.
    AppModelServices appServices() {
        settings->setValue(BrindmoorApp::noticeKey, true);
        return services();
    }

    // Runs the event loop until the application quits, or gives up after a long while
    // (and says so) when nothing quits it.
    static bool runUntilQuit() {
        bool gaveUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&gaveUp] {
            gaveUp = true;
            QCoreApplication::quit();
        });
        guard.start(120'000);
        QApplication::exec();
        return !gaveUp;
    }
};

}  // namespace

TEST_F(SolverShellTest, TheThreeOpenButtonsShowOneWindow) {
    BrindmoorApp app(appServices());
    app.start();
    MainWindow* main = app.mainWindow();
    EXPECT_EQ(app.solverWindow(), nullptr);

    // The toolbar's button: title and grid symbol, in the menu bar's corner.
    OpenSolverButton* toolbar = app.toolbarButton();
    EXPECT_EQ(toolbar->text(), "Solver");
    EXPECT_FALSE(toolbar->icon().isNull());
    EXPECT_EQ(toolbar->toolTip(), "Open the postflop solver (Ctrl+Shift+S)");
    EXPECT_EQ(main->menuBar()->cornerWidget(Qt::TopRightCorner), toolbar);
    click(toolbar);
    SolverWindow* w = app.solverWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Brindmoor Solver");
    EXPECT_EQ(w->size(), QSize(1280, 820));
    EXPECT_EQ(w->minimumSize(), QSize(1180, 760));

    // The equity panel's button closes its button row.
    OpenSolverButton* panel = app.panelButton();
    EquityPanel* equity = main->content()->equityPanel();
    EXPECT_EQ(equity->buttonRow()->indexOf(panel), equity->buttonRow()->count() - 1);
    EXPECT_EQ(panel->text(), "Solver");
    EXPECT_TRUE(panel->icon().isNull());
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(main->isVisible());
    click(panel);
    EXPECT_EQ(app.solverWindow(), w);
    EXPECT_TRUE(w->isVisible());

    // The menu's item; the Solver menu stands between Equity and Help.
    w->close();
    app.solverMenu()->openAction()->trigger();
    EXPECT_EQ(app.solverWindow(), w);
    EXPECT_TRUE(w->isVisible());
    QStringList menus;
    for (QAction* a : main->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Equity", "Solver", "Help"}));
    EXPECT_EQ(app.solverMenu()->actions().size(), 3);
    EXPECT_EQ(app.solverMenu()->actions()[1]->text(), "Solve");
    EXPECT_EQ(app.solverMenu()->actions()[2]->text(), "Stop the Solve");
}

TEST_F(SolverShellTest, ShortcutsWorkFromBothWindows) {
    BrindmoorApp app(appServices());
    app.start();
    MainWindow* main = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, windowWaitMs));
    // Ctrl+Shift+S opens the solver window from the main window.
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    SolverWindow* w = app.solverWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, windowWaitMs));
    // Ctrl+Return calculates from the solver window.
    scheduler->advance(0);
    const auto before = jobs->size();
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(jobs->size(), before + 1);
    // Ctrl+Shift+S from the solver window keeps the one window.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.solverWindow(), w);
}

TEST_F(SolverShellTest, ClosingTheSolverWindowDoesNotQuitClosingTheMainWindowDoes) {
    BrindmoorApp app(appServices());
    app.start();
    app.openSolver();
    bool solverClosedAndStillRunning = false;
    QTimer::singleShot(0, [&app] { app.solverWindow()->close(); });
    QTimer::singleShot(50, [&app, &solverClosedAndStillRunning] {
        solverClosedAndStillRunning = !app.solverWindow()->isVisible();
        app.openSolver();
        app.mainWindow()->close();  // with the solver window open
    });
    EXPECT_TRUE(runUntilQuit());
    EXPECT_TRUE(solverClosedAndStillRunning);
}

TEST_F(SolverShellTest, QuittingWhileASolveRunsStopsIt) {
    settings->setValue("ranges", QStringList{"22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+", "22+,A2s+,KTs+,QJs,AJo+,KQo"});
    settings->setValue("board", "Ks7d2c5h");
    settings->setValue("solverAccuracy", "0");  // up to the cap: long enough to quit in the middle
    bool quitMidSolve = false;
    {
        BrindmoorApp app(appServices());
        app.start();
        app.openSolver();
        SolverModel& s = app.solverModel();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!s.running() && s.canSolve() && s.iterations() == 0) s.solve();
            if (s.running() && s.iterations() > 0) {
                poll.stop();
                quitMidSolve = true;
                app.mainWindow()->close();
            }
        });
        poll.start(5);
        EXPECT_TRUE(runUntilQuit());
        EXPECT_TRUE(quitMidSolve);
        EXPECT_TRUE(s.running());
    }  // the application goes with a solve in flight: stopped and joined
}
