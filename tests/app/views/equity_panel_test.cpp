#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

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
    EXPECT_EQ(panel.footerLabel()->toolTip(), panel.footerLabel()->text());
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
