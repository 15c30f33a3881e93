// Solving small real river and turn spots through the model, with the queue's blocks
// run by the test: stop, More, the iteration cap, the shown seconds, the job-id rule,
// moving through the tree and sending a range or the board back.
#include <QSignalSpy>

#include "core/fmt.hpp"
#include "core/grid.hpp"
#include "solver_model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

CardId card(const char* text) { return Cards::parseList(text).value()[0]; }

// The index of the first action of the shown node whose crumb is `crumb`.
int actionIndex(const SolverModel& s, const std::string& crumb) {
    const auto& actions = s.view()->actions;
    for (size_t i = 0; i < actions.size(); ++i)
        if (SolverModel::actionCrumb(s.view()->player, actions[i]) == crumb) return static_cast<int>(i);
    ADD_FAILURE() << "no action " << crumb;
    return -1;
}

}  // namespace

TEST_F(SolverModelTest, ASolveRunsToItsTarget) {
    SolverModel& s = openSolver();
    preview(s);
    s.solve();
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(s.canSolve());
    EXPECT_EQ(s.statusText(), std::optional<std::string>("Building the tree\u2026"));
    EXPECT_EQ(s.solvedKey(), s.setupKey());
    ASSERT_EQ(s.solvedPlayerIDs().size(), 2u);
    EXPECT_EQ(s.solvedPlayerIDs()[1], model->players()[1].id);
    s.solve();  // a second press while it runs does nothing
    EXPECT_EQ(s.job(), 1);

    runQueue();
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.stopReason(), "target");
    ASSERT_TRUE(s.exploitability().has_value());
    EXPECT_LE(*s.exploitability(), 0.005);
    EXPECT_GT(s.iterations(), 0);
    ASSERT_TRUE(s.solver());
    EXPECT_TRUE(s.view().has_value());
    EXPECT_EQ(s.viewPath(), std::optional<SolverPath>(SolverPath{}));
    EXPECT_TRUE(s.values().has_value());
    EXPECT_FALSE(s.valuesPending());
    EXPECT_TRUE(s.canResume());
    EXPECT_TRUE(s.canSolve());
    // The start combos: the start ranges over the engine's hands.
    EXPECT_NEAR(s.startCombos()[0], s.comboCount(0), 1e-4);
    EXPECT_DOUBLE_EQ(s.reachShare(1), 1.0);
    EXPECT_FALSE(s.isRareNode());
    const auto status = s.statusText();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find(" iterations \u00b7 exploitable for "), std::string::npos) << *status;

    // More solves on toward half the last measurement.
    const double before = *s.exploitability();
    s.resume();
    EXPECT_TRUE(s.running());
    runQueue();
    EXPECT_EQ(s.stopReason(), "target");
    EXPECT_LE(*s.exploitability(), before / 2);
}

TEST_F(SolverModelTest, AStopDuringTheBuildEndsWithNoIterationsAndMoreAllowed) {
    SolverModel& s = openSolver();
    preview(s);
    s.solve();
    s.stop();
    EXPECT_TRUE(s.stopping());
    runQueue();
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.stopping());
    EXPECT_EQ(s.stopReason(), "stopped");
    EXPECT_EQ(s.iterations(), 0);
    EXPECT_FALSE(s.exploitability().has_value());
    EXPECT_TRUE(s.solver());
    EXPECT_EQ(s.statusText(), std::nullopt);
    EXPECT_TRUE(s.canResume());

    s.resume();
    runQueue();
    EXPECT_EQ(s.stopReason(), "target");
    EXPECT_GT(s.iterations(), 0);
}

TEST_F(SolverModelTest, TheIterationCapEndsWithLimitAndNoMore) {
    // Wide enough that the exploitability never reaches 0.
    SolverModel& s = openSolver("Ks7d2c5h9s", "22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+", "22+,A2s+,KTs+,QJs,AJo+,KQo");
    s.setAccuracyText("0");
    solveToEnd(s);
    EXPECT_EQ(s.stopReason(), "limit");
    EXPECT_EQ(s.iterations(), SolverModel::iterationCap);
    EXPECT_FALSE(s.canResume());
    s.resume();
    EXPECT_FALSE(s.running());
    ASSERT_TRUE(s.statusText().has_value());
    EXPECT_EQ(s.statusText()->rfind("2,000 iterations \u00b7 exploitable for ", 0), 0u) << *s.statusText();
}

TEST_F(SolverModelTest, ShownSecondsComeFromTheMonotonicClockAndNeverJump) {
    SolverModel& s = openSolver();
    preview(s);
    // Each reading of the clock moves it on by 2.5 s: the run starts after the build
    // and the slice reads the clock once at its end.
    clock->now = 10 * second;
    clock->tick = 5 * second / 2;
    s.solve();
    s.stop();
    runQueue();
    EXPECT_DOUBLE_EQ(s.seconds(), 2.5);

    // The clock jumps back an hour during a continue: the shown time stays.
    clock->tick = 0;
    clock->now = 4000 * second;
    s.resume();
    clock->now = 400 * second;
    s.stop();
    runQueue();
    EXPECT_DOUBLE_EQ(s.seconds(), 2.5);

    // A continue counts on from the shown time, including the time between slices.
    clock->now = 500 * second;
    s.resume();
    clock->now = 501 * second;
    s.stop();
    runQueue();
    EXPECT_DOUBLE_EQ(s.seconds(), 3.5);
}

TEST_F(SolverModelTest, LateResultsOfAnOldJobAreDropped) {
    SolverModel& s = openSolver();
    solveToEnd(s);
    // A read-out of the root for the first solve waits on the queue...
    s.go(SolverStep::action(0));
    s.back(0);
    ASSERT_EQ(queue->size(), 2u);
    // ...when a new solve starts.
    s.solve();
    EXPECT_FALSE(s.view().has_value());
    runOne(*queue);
    runOne(*queue);
    deliver();
    EXPECT_FALSE(s.view().has_value());
    EXPECT_EQ(s.viewPath(), std::nullopt);
    EXPECT_FALSE(s.solver());
    runQueue();
    EXPECT_TRUE(s.view().has_value());
    EXPECT_EQ(s.job(), 2);
}

TEST_F(SolverModelTest, AFailedBuildShowsItsSentenceUntilTheNextSolve) {
    SolverModel& s = openSolver();
    preview(s);
    const double enough = *memory;
    *memory = 1000;  // the build's limit is 0.6 of this
    s.solve();
    runQueue();
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.solver());
    ASSERT_TRUE(s.errorText().has_value());
    EXPECT_EQ(s.errorText()->rfind("This tree needs ", 0), 0u) << *s.errorText();
    EXPECT_FALSE(s.canResume());

    // A preview of the same setup keeps it; of another setup clears it.
    *memory = enough;
    preview(s);
    EXPECT_TRUE(s.errorText().has_value());
    s.setPotText("6");
    s.updateSize();
    EXPECT_FALSE(s.errorText().has_value());

    // A new solve clears it at once.
    s.setPotText("5.5");
    preview(s);
    *memory = 1000;
    s.solve();
    runQueue();
    ASSERT_TRUE(s.errorText().has_value());
    *memory = enough;
    s.solve();
    EXPECT_FALSE(s.errorText().has_value());
}

TEST_F(SolverModelTest, MovingThroughATurnSpot) {
    SolverModel& s = openSolver("Ks7d2c5h", "AA,KK,77,AKs", "QQ,JJ,AQs,KQs");
    s.setBetText(1, "60");
    solveToEnd(s);
    EXPECT_FALSE(s.canSendBoard());
    EXPECT_EQ(s.view()->kind, SolverNode::Kind::action);
    EXPECT_EQ(s.gridPlayer(), 0);

    s.setSelectedCell(0);
    s.go(SolverStep::action(actionIndex(s, "OOP check")));
    EXPECT_EQ(s.crumbs(), std::vector<std::string>{"OOP check"});
    EXPECT_EQ(s.selectedCell(), std::nullopt);
    EXPECT_FALSE(s.atPath());
    // Until the node's read-out arrives no further step is taken.
    s.go(SolverStep::action(0));
    EXPECT_EQ(s.path().size(), 1u);
    EXPECT_TRUE(s.valuesPending());
    runQueue();
    EXPECT_TRUE(s.atPath());
    EXPECT_FALSE(s.valuesPending());
    EXPECT_TRUE(s.values().has_value());
    EXPECT_EQ(s.view()->player, 1);
    EXPECT_EQ(s.gridPlayer(), 1);

    s.go(SolverStep::action(actionIndex(s, "IP bet 3.3")));
    runQueue();
    EXPECT_EQ(s.crumbs(), (std::vector<std::string>{"OOP check", "IP bet 3.3"}));
    EXPECT_DOUBLE_EQ(s.view()->pot, 5.5 + 3.3);
    EXPECT_TRUE(s.isRareNode() == (std::min(s.reachShare(0), s.reachShare(1)) < 0.01));

    // Back to the first step, then the other way: both check, the river comes.
    s.setShownPlayer(0);
    s.back(2);  // the node shown: nothing happens
    EXPECT_EQ(s.shownPlayer(), std::optional<int>(0));
    s.back(1);
    EXPECT_EQ(s.shownPlayer(), std::nullopt);
    runQueue();
    s.go(SolverStep::action(actionIndex(s, "IP check")));
    runQueue();
    ASSERT_EQ(s.view()->kind, SolverNode::Kind::chance);
    EXPECT_FALSE(s.values().has_value());  // no player acts here
    EXPECT_FALSE(s.valuesPending());
    EXPECT_TRUE(s.cell(0).parts.empty());

    // Steps that do not fit a chance node change nothing.
    for (SolverStep wrong : {SolverStep::action(0), SolverStep::card(card("Ks")), SolverStep::card(52),
                             SolverStep::card(-1)}) {
        s.go(wrong);
        EXPECT_EQ(s.path().size(), 2u);
    }
    s.go(SolverStep::card(card("7h")));
    EXPECT_EQ(s.crumbs().back(), "7\u2665");
    runQueue();
    EXPECT_EQ(s.view()->board.size(), 5u);
    EXPECT_TRUE(s.canSendBoard());
    // An action step where a card must come, and a card step at a decision: nothing.
    s.go(SolverStep::card(card("3c")));
    EXPECT_EQ(s.path().size(), 3u);

    s.back(0);
    EXPECT_TRUE(s.path().empty());
    EXPECT_TRUE(s.crumbs().empty());
    runQueue();
    EXPECT_FALSE(s.canSendBoard());
    model->setBoardCards(Cards::parseList("Ks7d2c5s").value());
    EXPECT_TRUE(s.canSendBoard());
}

TEST_F(SolverModelTest, TheGridCanShowThePlayerNotToAct) {
    SolverModel& s = openSolver();
    solveToEnd(s);
    const int aces = Grid::pairCell(12);
    EXPECT_FALSE(s.cell(aces).parts.empty());
    EXPECT_TRUE(s.cell(aces).value.has_value());
    s.setShownPlayer(1);
    EXPECT_EQ(s.gridPlayer(), 1);
    const int queens = Grid::pairCell(10);
    EXPECT_GT(s.cell(queens).weight, 0);
    EXPECT_TRUE(s.cell(queens).parts.empty());
    for (const auto& combo : s.combos(queens)) EXPECT_TRUE(combo.parts.empty());
    EXPECT_FALSE(s.combos(queens).empty());
}

TEST_F(SolverModelTest, SendingARangeIsOneUndoStepOfThatPlayer) {
    open();
    model->addPlayer();  // three players
    model->setRange(RangeText::parse("AA,KK,77,AKs").value(), 1);
    model->setRange(RangeText::parse("QQ,JJ,AQs,KQs").value(), 2);
    model->setBoardCards(Cards::parseList("Ks7d2c5h9s").value());
    SolverModel& s = reopenSolver();
    s.setOop(1);
    s.setIp(2);
    solveToEnd(s);

    // The player follows its id when another is removed.
    model->removePlayer(0);
    EXPECT_EQ(s.mainPlayer(0), std::optional<int>(0));
    EXPECT_EQ(s.mainPlayer(1), std::optional<int>(1));

    s.go(SolverStep::action(0));
    runQueue();
    const HandRange before = model->players()[1].range;
    s.sendRange(1);
    const HandRange& sent = model->players()[1].range;
    EXPECT_NE(sent, before);
    for (double w : sent.weights) EXPECT_EQ(w, Fmt::roundHalfAway(w * 100) / 100);
    model->setSelected(1);
    model->undo();
    EXPECT_EQ(model->players()[1].range, before);

    // A solved player removed from the main window: nothing happens.
    model->addPlayer();
    model->removePlayer(1);
    EXPECT_EQ(s.mainPlayer(1), std::nullopt);
    const auto players = model->players().size();
    const HandRange other = model->players()[1].range;
    s.sendRange(1);
    EXPECT_EQ(model->players().size(), players);
    EXPECT_EQ(model->players()[1].range, other);
}

TEST_F(SolverModelTest, SignalsOfTheSolve) {
    SolverModel& s = openSolver();
    preview(s);
    QSignalSpy running(&s, &SolverModel::runningChanged);
    QSignalSpy views(&s, &SolverModel::viewChanged);
    QSignalSpy solvers(&s, &SolverModel::solverChanged);
    s.solve();
    EXPECT_EQ(running.count(), 1);
    EXPECT_EQ(solvers.count(), 1);  // every write notifies, none included
    runQueue();
    EXPECT_EQ(running.count(), 2);
    EXPECT_EQ(solvers.count(), 2);
    EXPECT_GE(views.count(), 2);
    // Writing the same selection again notifies nothing.
    QSignalSpy cells(&s, &SolverModel::selectedCellChanged);
    s.setSelectedCell(3);
    s.setSelectedCell(3);
    EXPECT_EQ(cells.count(), 1);
}
