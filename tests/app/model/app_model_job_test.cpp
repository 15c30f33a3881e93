/*
 * Checks when equity jobs start, stop and report, using a scheduler whose clock moves only through
 * advance() and jobs whose reports the test sends by hand. An edit leads to a scheduled wait, then
 * to a job, and that job's progress and done reports reach the model once deliver() runs. Until
 * deliver() is called the model still shows its earlier state, so the checks come after it. The
 * last test swaps all this for real timers and threads.
 */
#include <QSignalSpy>

#include "model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

// Each edit restarts a wait of 250 ms. The edits fall at 0, 100 and 200 and the loop ends at 300,
// past the point where the first wait would have run out; the job starts at 450, which is 100 +
// 149 + 1 after the last edit.
TEST_F(ModelTest, BurstOfEditsStartsOneJob) {
    AppModel& m = started();
    lastJob().done(resultFor(2, true));
    deliver();
    const auto before = jobs->size();
    for (int i = 0; i < 3; ++i) {
        m.setCell(100 + i, true);
        scheduler->advance(100);
    }
    EXPECT_EQ(jobs->size(), before);
    scheduler->advance(149);
    EXPECT_EQ(jobs->size(), before);
    scheduler->advance(1);
    EXPECT_EQ(jobs->size(), before + 1);
    EXPECT_FALSE(m.stale());
}

// setAutoCalculate() only stores the flag; autoChanged() acts on it. Switching on with stale
// figures schedules a job with no delay, so advance(0) is enough.
TEST_F(ModelTest, AutoCalculateOffAndOn) {
    AppModel& m = started();
    lastJob().done(resultFor(2, true));
    deliver();
    m.setAutoCalculate(false);
    m.autoChanged();
    m.setCell(100, true);
    scheduler->advance(1000);
    EXPECT_EQ(jobs->size(), 1u);
    EXPECT_TRUE(m.stale());
    m.setAutoCalculate(true);
    m.autoChanged();
    scheduler->advance(0);
    EXPECT_EQ(jobs->size(), 2u);
    lastJob().done(resultFor(2, true));
    deliver();
    m.setAutoCalculate(false);
    m.setAutoCalculate(true);
    m.autoChanged();  // figures current and present: nothing starts
    scheduler->advance(1000);
    EXPECT_EQ(jobs->size(), 2u);
}

TEST_F(ModelTest, StartUpCalculatesEvenWithAutoCalculateOff) {
    settings->setValue("autoCalculate", false);
    started();
    EXPECT_EQ(jobs->size(), 1u);
}

TEST_F(ModelTest, CalculateSupersedesTheRunningJob) {
    AppModel& m = started();
    // A copy, so the old job's token and callbacks stay usable whatever calculate() does to the
    // job list.
    auto first = (*jobs)[0];
    first.progress(resultFor(2, false, 10));
    deliver();
    ASSERT_TRUE(m.result());
    EXPECT_EQ(m.result()->total, 10);
    QSignalSpy running(&m, &AppModel::runningChanged);
    m.calculate();
    EXPECT_TRUE(first.token->isSet());
    EXPECT_EQ(running.count(), 0);  // still running, no notification
    EXPECT_EQ(m.result()->total, 10);  // the old figures stay until the new job reports
    (*jobs)[0].progress(resultFor(2, false, 20));
    (*jobs)[0].done(resultFor(2, false, 30));
    deliver();
    EXPECT_EQ(m.result()->total, 10);
    EXPECT_TRUE(m.running());
    (*jobs)[1].done(resultFor(2, true, 40));
    deliver();
    EXPECT_EQ(m.result()->total, 40);
    EXPECT_FALSE(m.running());
}

// The start-up job and the one from calculate() make two; a wait left over from the edit would add
// a third.
TEST_F(ModelTest, CalculateVoidsAWaitingSchedule) {
    AppModel& m = started();
    m.setCell(100, true);
    m.calculate();
    scheduler->advance(1000);
    EXPECT_EQ(jobs->size(), 2u);
}

// Unlike a superseded job, a stopped one may still deliver its last report, which replaces the
// total of 10 with 12 and ends the running state.
TEST_F(ModelTest, StopKeepsThePartialFigures) {
    AppModel& m = started();
    lastJob().progress(resultFor(2, false, 10));
    deliver();
    m.stop();
    EXPECT_TRUE(lastJob().token->isSet());
    lastJob().done(resultFor(2, false, 12));
    deliver();
    ASSERT_TRUE(m.result());
    EXPECT_FALSE(m.result()->finished);
    EXPECT_EQ(m.result()->total, 12);
    EXPECT_FALSE(m.running());
    m.stop();  // nothing to stop
    EXPECT_FALSE(m.running());

    m.setCell(100, true);
    m.stop();  // only a schedule waits: it never runs
    scheduler->advance(1000);
    EXPECT_EQ(jobs->size(), 1u);
    EXPECT_FALSE(m.running());
}

TEST_F(ModelTest, LateReportAfterTheFinalResultIsDropped) {
    AppModel& m = started();
    auto progress = lastJob().progress;
    lastJob().done(resultFor(2, true, 50));
    progress(resultFor(2, false, 5));  // queued after the final result
    deliver();
    EXPECT_EQ(m.result()->total, 50);
}

// Equal figures are not filtered out, so two identical reports give two signals.
TEST_F(ModelTest, ResultNotifiesOnEveryWrite) {
    AppModel& m = started();
    QSignalSpy spy(&m, &AppModel::resultChanged);
    lastJob().progress(resultFor(2, false, 5));
    lastJob().progress(resultFor(2, false, 5));
    deliver();
    EXPECT_EQ(spy.count(), 2);
}

// Figures belong to one set of players, so adding or removing one drops them and cancels the
// running job. Reports from the cancelled job are then ignored, and the next job carries three
// ranges.
TEST_F(ModelTest, PlayerChangeDropsTheFigures) {
    AppModel& m = started();
    lastJob().progress(resultFor(2, false, 5));
    deliver();
    auto old = lastJob();
    m.addPlayer();
    EXPECT_FALSE(m.result());
    EXPECT_FALSE(m.running());
    EXPECT_TRUE(old.token->isSet());
    EXPECT_FALSE(m.equity(0));
    old.progress(resultFor(2, false, 6));
    old.done(resultFor(2, true, 7));
    deliver();
    EXPECT_FALSE(m.result());
    scheduler->advance(250);
    ASSERT_EQ(jobs->size(), 2u);
    EXPECT_EQ(lastJob().request.ranges.size(), 3u);
    lastJob().done(resultFor(3, true));
    deliver();
    ASSERT_TRUE(m.equity(2));
    m.removePlayer(2);
    EXPECT_FALSE(m.equity(0));
}

TEST_F(ModelTest, FailureShowsTheSentence) {
    AppModel& m = started();
    lastJob().done(fail(EquityError::cannotDeal()));
    deliver();
    EXPECT_FALSE(m.result());
    EXPECT_FALSE(m.running());
    EXPECT_EQ(m.resultError(), "These ranges cannot be dealt together.");
    // The old error goes as soon as a new job starts, before that job has reported anything.
    m.calculate();
    EXPECT_FALSE(m.resultError());
    lastJob().done(resultFor(2, true));
    deliver();
    EXPECT_TRUE(m.result());
}

// The start-up calculation is still waiting after open(), so the last job is the one calculate()
// starts.
TEST_F(ModelTest, RequestCarriesTheBoardAndFixedSettings) {
    AppModel& m = open();
    m.setBoardCards(*Cards::parseList("Ks7d2c"));
    m.calculate();
    const EquityRequest& r = lastJob().request;
    EXPECT_EQ(r.ranges.size(), 2u);
    EXPECT_EQ(r.board, *Cards::parseList("Ks7d2c"));
    EXPECT_TRUE(r.dead.empty());
    EXPECT_EQ(r.mode, EquityMode::auto_);
    EXPECT_FALSE(r.samples);
    EXPECT_EQ(r.seed, 1u);
    EXPECT_EQ(r.targetStdErr, 0.0001);
    EXPECT_EQ(r.timeLimit, 60);
    EXPECT_EQ(r.budget, 4.5e9);
}

// One model on the real timers and thread pool: the start-up figures arrive. The
// loop waits for events, not for a time: the job is small and the test's own timeout
// is the only bound.
TEST(ModelOnRealThreads, StartUpFiguresArrive) {
    QTemporaryDir dir;
    // Keeps the test away from range packs in the user's own folder.
    qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    settings.setValue("ranges", QStringList{"AA", "KK,QQ"});
    settings.setValue("board", "Ks7d2c");
    // Only the settings are supplied, so the model uses its real scheduler and threads. The
    // pointer is not owned, and settings is declared before the model so that it outlives it.
    AppModel::Services services;
    services.settings = &settings;
    AppModel m(std::move(services));
    while (!m.result() || !m.result()->finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(m.running());
    // Small enough to enumerate: 6 combinations of AA against 3 of KK and 6 of QQ give 54
    // pairings, each with 45 * 44 / 2 = 990 ways to finish the board, 53460 in all.
    EXPECT_EQ(m.result()->mode, EquityMode::exact);
    ASSERT_TRUE(m.equity(0));
    EXPECT_NEAR(m.equity(0)->equity + m.equity(1)->equity, 1.0, 1e-9);
    qunsetenv("BRINDMOOR_RANGES");
}
