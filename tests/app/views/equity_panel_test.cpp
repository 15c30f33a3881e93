#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/shown_text.hpp"
#include "app/solverwindow/open_solver_button.hpp"
#include "app/views/content_view.hpp"
#include "app/views/equity_bar.hpp"
#include "app/views/equity_panel.hpp"
#include "app/views/fitted_label.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

TEST_F(ViewTest, EquityPanelFollowsTheJob) {
    AppModel& m = open();
    EquityPanel panel(m);
    panel.resize(360, 240);
    panel.show();
    auto bars = panel.bars();
    ASSERT_EQ(bars.size(), 2u);

    // Before the start-up calculation runs: nothing to show, Stop disabled.
    EXPECT_FALSE(panel.stopButton()->isEnabled());
    EXPECT_EQ(bars[0]->figure(), "\u2014");
    EXPECT_EQ(panel.footerLabel()->text(), "Press Calculate (Ctrl+Return).");

    scheduler->advance(0);
    EXPECT_TRUE(panel.stopButton()->isEnabled());
    EXPECT_TRUE(panel.busyIndicator()->isVisible());
    EXPECT_FALSE(panel.progressLabel()->isVisible());
    EXPECT_EQ(panel.footerLabel()->text(), "Calculating\u2026");

    auto partial = resultFor(2, false, 1000);
    partial.progress = 0.999;
    partial.players[0] = {413, 21, 0, 0.4523, 0};
    lastJob().progress(partial);
    deliver();
    EXPECT_TRUE(panel.progressLabel()->isVisible());
    EXPECT_EQ(panel.progressLabel()->text(), "99%");
    EXPECT_EQ(bars[0]->figure(), "45.23%");
    EXPECT_EQ(bars[0]->winTie(), "Win 41.3% \u00B7 Tie 2.1%");
    EXPECT_EQ(panel.footerLabel()->text().toStdString(), partial.summary());

    // Stop: the partial figures stay and the footer says the result was stopped.
    click(panel.stopButton());
    EXPECT_TRUE(lastJob().token->isSet());
    lastJob().done(partial);
    deliver();
    EXPECT_FALSE(panel.stopButton()->isEnabled());
    EXPECT_FALSE(panel.busyIndicator()->isVisible());
    EXPECT_EQ(panel.footerLabel()->text().toStdString(), "Stopped \u00B7 " + partial.summary());
    EXPECT_EQ(tipAt(panel.footerLabel(), {2, 2}), panel.footerLabel()->text());
    closeTips();
    EXPECT_FALSE(bars[0]->dimmed());

    // An edit makes the figures out of date: dimmed bars, the updating line.
    m.setCell(1, true);
    EXPECT_TRUE(bars[0]->dimmed());
    EXPECT_EQ(bars[0]->figure(), "45.23%");
    EXPECT_TRUE(panel.footerLabel()->text().startsWith("Updating"));

    // A failure shows its sentence in the error colour and no figures.
    scheduler->advance(250);
    lastJob().done(fail(EquityError::emptyRange(1)));
    deliver();
    EXPECT_EQ(panel.footerLabel()->text().toStdString(), m.resultError().value());
    EXPECT_EQ(bars[0]->figure(), "\u2014");

    // Calculate starts a job at once.
    const auto before = jobs->size();
    click(panel.calculateButton());
    EXPECT_EQ(jobs->size(), before + 1);
}

TEST_F(ViewTest, EquityBarsClampAndFollowThePlayers) {
    AppModel& m = open();
    EquityPanel panel(m);
    panel.show();
    scheduler->advance(0);
    auto r = resultFor(2, true, 0);
    r.players[0].equity = 1.2;
    r.players[1].equity = -0.2;
    lastJob().done(r);
    deliver();
    auto bars = panel.bars();
    EXPECT_EQ(bars[0]->figure(), "100.00%");
    EXPECT_EQ(bars[0]->shownFraction(), 1);
    EXPECT_EQ(bars[1]->figure(), "0.00%");
    EXPECT_EQ(bars[1]->shownFraction(), 0);
    EXPECT_EQ(bars[0]->winTie(), std::nullopt);  // a total of 0 shows no win and tie line

    // A third player: no bar shows figures of the old player set.
    m.addPlayer();
    bars = panel.bars();
    ASSERT_EQ(bars.size(), 3u);
    for (auto* bar : bars) EXPECT_EQ(bar->figure(), "\u2014");
}

// The win and tie line gives way to the name and the figure: cut, it is read whole on
// hover; whole, it has no tooltip.
TEST(EquityBar, ACutWinAndTieLineIsReadWholeOnHover) {
    EquityBar bar;
    bar.set("Player 1", Qt::blue, EquityBar::Figures{413, 21, 0.4523}, 1000, false);
    bar.show();
    const QString line = "Win 41.3% \u00B7 Tie 2.1%";
    bar.resize(230, bar.height());
    EXPECT_EQ(tipAt(&bar, {2, 2}), line);
    bar.resize(600, bar.height());
    EXPECT_EQ(tipAt(&bar, {2, 2}), "");
    closeTips();
}

TEST_F(ViewTest, AutoCalculateSwitchSavesAndCatchesUp) {
    settings->setValue("autoCalculate", false);
    AppModel& m = open();
    EquityPanel panel(m);
    panel.show();
    EXPECT_FALSE(panel.autoBox()->isChecked());
    scheduler->advance(0);
    lastJob().done(resultFor(2, true));
    deliver();
    m.setCell(1, true);
    scheduler->advance(1000);
    EXPECT_EQ(jobs->size(), 1u);
    EXPECT_EQ(panel.footerLabel()->text(), "Out of date. Press Calculate (Ctrl+Return).");

    click(panel.autoBox(), {8, panel.autoBox()->height() / 2});
    EXPECT_TRUE(m.autoCalculate());
    scheduler->advance(0);
    EXPECT_EQ(jobs->size(), 2u);
    settings->sync();
    EXPECT_TRUE(settings->value("autoCalculate").toBool());
}

TEST_F(ViewTest, EquityButtonRowStaysWholeAndStillWhileRunning) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    BrindmoorApp app(services(), QRect(0, 0, 1920, 1200));
    app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow(), windowWaitMs));
    EquityPanel* panel = app.mainWindow()->content()->equityPanel();
    QPushButton* calculate = panel->calculateButton();
    QPushButton* stop = panel->stopButton();
    QPushButton* solver = app.panelButton();
    // The Solver button closes the row, after the space and the progress.
    QHBoxLayout* row = panel->buttonRow();
    EXPECT_EQ(row->indexOf(solver), row->count() - 1);
    EXPECT_GT(row->indexOf(solver), row->indexOf(panel->busyIndicator()));

    const auto places = [&] { return std::vector<QRect>{calculate->geometry(), stop->geometry(), solver->geometry()}; };
    // Every label whole, the items in order with none over another, all inside the margins.
    const auto checkRow = [&](const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        std::vector<QWidget*> shown{calculate, stop};
        for (QWidget* w : std::initializer_list<QWidget*>{panel->progressLabel(), panel->busyIndicator()})
            if (w->isVisible()) shown.push_back(w);
        shown.push_back(solver);
        for (QWidget* w : shown) {
            // The indicator has a width of its own; the texts need their full widths.
            const int needed = w == panel->busyIndicator() ? EquityPanel::busyWidth : w->sizeHint().width();
            EXPECT_GE(w->width(), needed) << w->metaObject()->className();
        }
        for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_LT(shown[i]->geometry().right(), shown[i + 1]->x());
        EXPECT_GE(calculate->x(), PanelBackground::margin);
        EXPECT_LT(solver->geometry().right(), panel->width() - PanelBackground::margin);
    };
    checkRow("before the first calculation");
    const auto idle = places();

    scheduler->advance(0);
    ASSERT_TRUE(panel->busyIndicator()->isVisible());
    checkRow("running, nothing to show yet");
    EXPECT_EQ(places(), idle);
    for (double progress : {0.37, 1.0}) {
        auto partial = resultFor(2, false, 1000);
        partial.progress = progress;
        lastJob().progress(partial);
        deliver();
        ASSERT_TRUE(panel->progressLabel()->isVisible());
        checkRow(progress < 1 ? "37%" : "100%");
        EXPECT_EQ(places(), idle);
    }
    lastJob().done(resultFor(2, true, 1000));
    deliver();
    EXPECT_FALSE(panel->busyIndicator()->isVisible());
    checkRow("done");
    EXPECT_EQ(places(), idle);
}
