// The solver window's panels as real widgets, driving real solves of small river and
// turn spots whose queue blocks the test runs.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include "app/shell/solver_menu.hpp"
#include "app/shown_text.hpp"
#include "app/solverwindow/solver_grid_view.hpp"
#include "app/solverwindow/solver_hands_panel.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_tree_panel.hpp"
#include "app/theme/card_picker.hpp"
#include "app/views/long_text_field.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/theme/theme.hpp"
#include "core/grid.hpp"
#include "solver_view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

CardId card(const char* text) { return Cards::parseList(text).value()[0]; }

QColor textColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// The first action button whose label begins with this text, or null.
SolverActionButton* actionButton(const SolverTreePanel* tree, const QString& label) {
    for (auto* b : tree->actionButtons())
        if (b->text().startsWith(label)) return b;
    return nullptr;
}

}  // namespace

TEST_F(SolverViewTest, SetupPanelSolveStopAndMore) {
    SolverModel& s = openSolver();
    SolverWindow& w = show(s);
    SolverSetupPanel* setup = w.setupPanel();
    EXPECT_EQ(setup->sizeLine()->text(), "Counting the tree\u2026");
    EXPECT_FALSE(setup->solveButton()->isEnabled());
    EXPECT_EQ(setup->oopPicker()->currentText(), "Player 1");
    EXPECT_EQ(setup->ipPicker()->currentText(), "Player 2");
    EXPECT_EQ(setup->potField()->text(), "5.5");
    EXPECT_FALSE(setup->emptyBoard()->isVisible());
    EXPECT_EQ(w.treePanel()->hintLabel()->text(), "Set the pot, the stack and the bet sizes. Then click Solve.");

    finishPreview();
    EXPECT_NE(setup->sizeLine()->text().indexOf(" nodes \u00b7 "), -1) << setup->sizeLine()->text().toStdString();
    EXPECT_EQ(textColor(setup->sizeLine()), Theme::textDim);
    EXPECT_TRUE(setup->solveButton()->isEnabled());
    EXPECT_FALSE(setup->stopButton()->isEnabled());
    EXPECT_FALSE(setup->moreButton()->isVisible());
    EXPECT_FALSE(setup->busyIndicator()->isVisible());

    click(setup->solveButton());
    EXPECT_FALSE(setup->solveButton()->isEnabled());
    EXPECT_TRUE(setup->stopButton()->isEnabled());
    EXPECT_TRUE(setup->busyIndicator()->isVisible());
    EXPECT_EQ(setup->statusLine()->text(), "Building the tree\u2026");
    EXPECT_EQ(w.treePanel()->hintLabel()->text(), "Building the tree\u2026");
    EXPECT_FALSE(setup->stopLine()->isVisible());

    click(setup->stopButton());
    EXPECT_FALSE(setup->stopButton()->isEnabled());
    EXPECT_TRUE(setup->stopLine()->isVisible());
    EXPECT_EQ(setup->stopLine()->text(), "Stopping after this iteration\u2026");

    runQueue();
    EXPECT_EQ(setup->stopLine()->text(), "Stopped. Click More to continue.");
    EXPECT_TRUE(setup->moreButton()->isVisible());
    EXPECT_FALSE(setup->busyIndicator()->isVisible());
    EXPECT_FALSE(setup->statusLine()->isVisible());  // no iterations yet

    click(setup->moreButton());
    EXPECT_TRUE(setup->busyIndicator()->isVisible());
    EXPECT_FALSE(setup->moreButton()->isVisible());
    runQueue();
    EXPECT_EQ(setup->stopLine()->text(), "Done: the accuracy is reached.");
    EXPECT_TRUE(setup->statusLine()->isVisible());
    EXPECT_NE(setup->statusLine()->text().indexOf(" iterations"), -1);

    // Editing the setup after the solve shows the line on it; the old text hides it.
    EXPECT_FALSE(setup->changedLine()->isVisible());
    setup->stackField()->selectAll();
    QTest::keyClicks(setup->stackField(), "90");
    EXPECT_EQ(s.stackText(), "90");
    EXPECT_TRUE(setup->changedLine()->isVisible());
    setup->stackField()->selectAll();
    QTest::keyClicks(setup->stackField(), "97.5");
    EXPECT_FALSE(setup->changedLine()->isVisible());
}

TEST_F(SolverViewTest, SizeLineFollowsTheSetup) {
    SolverModel& s = openSolver();
    SolverWindow& w = show(s);
    SolverSetupPanel* setup = w.setupPanel();
    finishPreview();
    ASSERT_TRUE(setup->solveButton()->isEnabled());

    // A refused setup: its sentence in orange, at once.
    setup->potField()->selectAll();
    QTest::keyClicks(setup->potField(), "0");
    EXPECT_EQ(setup->sizeLine()->text(), "The pot must be a number above 0.");
    EXPECT_EQ(textColor(setup->sizeLine()), Theme::orange);
    EXPECT_FALSE(setup->solveButton()->isEnabled());

    // Any other edit counts the tree again; the accuracy starts nothing.
    QTest::keyClicks(setup->potField(), ".5");
    EXPECT_EQ(setup->sizeLine()->text(), "Counting the tree\u2026");
    EXPECT_EQ(textColor(setup->sizeLine()), Theme::textDim);
    finishPreview();
    ASSERT_TRUE(setup->solveButton()->isEnabled());
    setup->accuracyField()->selectAll();
    QTest::keyClicks(setup->accuracyField(), "0.2");
    EXPECT_EQ(s.accuracyText(), "0.2");
    solverScheduler->advance(1000);
    EXPECT_TRUE(estimates->empty());
    EXPECT_TRUE(setup->solveButton()->isEnabled());

    // A long typed size is repeated as written and wraps within the panel.
    const QString longSize = "<b>bold</b>" + QString(300, 'z');
    setup->betField(0)->selectAll();
    QTest::keyClicks(setup->betField(0), longSize);
    EXPECT_EQ(shownLabel(*setup->sizeLine()), "Unknown bet size: " + longSize + ". Write sizes like 33,75,2.5x,a.");
    EXPECT_LE(setup->sizeLine()->minimumSizeHint().width(), setup->sizeLine()->width());
    setup->betField(0)->selectAll();
    QTest::keyClicks(setup->betField(0), "33");
    finishPreview();

    // The same player twice.
    setup->ipPicker()->setCurrentIndex(0);
    emit setup->ipPicker()->activated(0);
    EXPECT_EQ(setup->sizeLine()->text(), "Choose two different players.");
    EXPECT_FALSE(setup->ipCombos()->isHidden());

    // An empty main board.
    emit setup->ipPicker()->activated(1);
    model->clearBoard();
    EXPECT_TRUE(setup->emptyBoard()->isVisible());
    EXPECT_EQ(setup->sizeLine()->text(), "Put 3, 4 or 5 cards on the board in the main window.");

    // The combination count of a player's range.
    model->setRange(RangeText::parse("AA").value(), 0);
    EXPECT_EQ(setup->oopCombos()->text(), "6");
    EXPECT_EQ(textColor(setup->oopCombos()), Theme::players[0]);
    model->setRange(RangeText::parse("AA@50,KK@25").value(), 0);
    EXPECT_EQ(setup->oopCombos()->text(), "4.5");
}

TEST_F(SolverViewTest, TreePanelMovesThroughATurnSpot) {
    SolverModel& s = openSolver("Ks7d2c5h", "AA,KK,77,AKs", "QQ,JJ,AQs,KQs");
    s.setBetText(1, "60");
    SolverWindow& w = showSolved(s);
    SolverTreePanel* tree = w.treePanel();
    ASSERT_TRUE(tree->header()->isVisible());
    EXPECT_EQ(tree->titleLabel()->text(), "OOP acts");
    EXPECT_EQ(tree->potLabel()->text(), "Pot 5.5 \u00b7 OOP has 97.5 \u00b7 IP has 97.5");
    EXPECT_EQ(tree->reachLabel()->text(), "In the range here: OOP 100.0% \u00b7 IP 100.0%");
    ASSERT_EQ(tree->crumbs().size(), 1u);
    EXPECT_FALSE(tree->crumbs()[0]->isEnabled());
    EXPECT_FALSE(tree->footerDimmed());
    EXPECT_FALSE(tree->rareNote()->isVisible());

    // An action button moves down; the footer waits for the node's read-out.
    ASSERT_NE(actionButton(tree, "Bet 3.3"), nullptr);
    EXPECT_EQ(actionButton(tree, "Bet 3.3")->text(), "Bet 3.3");
    click(actionButton(tree, "Bet 3.3"));
    settle();
    ASSERT_EQ(tree->crumbs().size(), 2u);
    EXPECT_EQ(tree->crumbs()[1]->text(), "OOP bet 3.3");
    EXPECT_TRUE(tree->footerDimmed());
    EXPECT_EQ(tree->titleLabel()->text(), "OOP acts");  // the old node until the read-out
    runQueue();
    EXPECT_FALSE(tree->footerDimmed());
    EXPECT_EQ(tree->titleLabel()->text(), "IP acts");
    EXPECT_EQ(tree->potLabel()->text(), "Pot 8.8 \u00b7 OOP has 94.2 \u00b7 IP has 97.5");

    // The picker shows the hands of the player not to act.
    EXPECT_EQ(tree->playerPicker()->current(), 1);
    click(tree->playerPicker()->segment(0));
    EXPECT_EQ(s.shownPlayer(), std::optional<int>(0));
    EXPECT_EQ(s.gridPlayer(), 0);

    // A crumb moves back at once.
    click(tree->crumbs()[0]);
    settle();
    EXPECT_TRUE(s.path().empty());
    ASSERT_EQ(tree->crumbs().size(), 1u);
    runQueue();

    // Check, check: the river card comes; the board's cards cannot be picked.
    click(actionButton(tree, "Check"));
    runQueue();
    click(actionButton(tree, "Check"));
    runQueue();
    EXPECT_EQ(tree->titleLabel()->text(), "The river card comes");
    ASSERT_NE(tree->cardPicker(), nullptr);
    EXPECT_FALSE(tree->cardPicker()->cardButton(card("Ks"))->isEnabled());
    EXPECT_FALSE(tree->cardPicker()->cardButton(card("5h"))->isEnabled());
    EXPECT_TRUE(tree->cardPicker()->cardButton(card("7h"))->isEnabled());
    click(tree->cardPicker()->cardButton(card("7h")));
    settle();
    EXPECT_EQ(tree->crumbs().back()->text(), "7\u2665");
    runQueue();
    EXPECT_EQ(tree->titleLabel()->text(), "OOP acts");
    EXPECT_EQ(s.view()->board.size(), 5u);

    // To a fold: the hand ends there.
    click(actionButton(tree, "Bet "));
    runQueue();
    ASSERT_NE(actionButton(tree, "Fold"), nullptr);
    click(actionButton(tree, "Fold"));
    runQueue();
    EXPECT_EQ(tree->titleLabel()->text(), "IP folded");
    ASSERT_NE(tree->endLabel(), nullptr);
    EXPECT_EQ(tree->endLabel()->text(), "The hand ends here. Click a step of the path to go back.");
}

TEST_F(SolverViewTest, HandsPanelRowsSelectionAndSending) {
    open();
    model->addPlayer();
    // One combination of 32s at 0.004 and one of 42s at 0.006 beside full cells.
    HandRange oop = RangeText::parse("AA,KK,77,AKs").value();
    oop.weights[static_cast<size_t>(Combos::index(card("3c"), card("2d")))] = 0.004;
    oop.weights[static_cast<size_t>(Combos::index(card("4c"), card("2d")))] = 0.006;
    model->setRange(oop, 0);
    model->setRange(RangeText::parse("QQ,JJ,AQs,KQs").value(), 2);
    model->setBoardCards(Cards::parseList("Ks7d2s5h9s").value());
    SolverModel& s = reopenSolver();
    s.setIp(2);
    SolverWindow& w = show(s);
    SolverHandsPanel* hands = w.handsPanel();
    EXPECT_TRUE(hands->hintLabel()->isVisible());
    EXPECT_EQ(hands->hintLabel()->text(), "The hands of the node show here after a solve.");
    EXPECT_FALSE(hands->combosLabel()->isVisible());
    finishPreview();
    click(w.setupPanel()->solveButton());
    runQueue();
    EXPECT_FALSE(hands->hintLabel()->isVisible());
    EXPECT_EQ(hands->captionLabel()->text(), "HANDS OF OOP");
    EXPECT_EQ(hands->actionsHead()->text(), "Actions");

    // The row threshold: 0.004 combinations have no row, 0.006 have one.
    std::vector<std::string> names;
    for (const auto& [cell, row] : hands->table()->rows()) names.push_back(row.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "42o"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "32o"), names.end());
    EXPECT_EQ(names.front(), "AA");

    // A row opens its cell into combinations with their action lines; again closes it.
    click(hands->table(), hands->table()->rowRect(0).center());
    EXPECT_EQ(s.selectedCell(), std::optional<int>(Grid::pairCell(12)));
    EXPECT_TRUE(hands->selectedBlock()->isVisible());
    EXPECT_EQ(hands->selectedName()->text(), "AA");
    EXPECT_EQ(hands->comboRows().size(), 6u);
    EXPECT_EQ(hands->actionLines().size(), 6u);
    EXPECT_NE(hands->actionLines()[0]->text().indexOf("Check "), -1);
    EXPECT_TRUE(hands->table()->rows().front().second.strong);
    click(hands->table(), hands->table()->rowRect(0).center());
    EXPECT_EQ(s.selectedCell(), std::nullopt);
    EXPECT_FALSE(hands->selectedBlock()->isVisible());

    // The grid selects the same cell; a cell none of whose combinations is here says so.
    SolverGridView* grid = w.treePanel()->grid();
    const double c = grid->side() / 13;
    const int queens = Grid::pairCell(10);
    click(grid, QPoint(static_cast<int>(2.5 * c), static_cast<int>(2.5 * c)));
    EXPECT_EQ(s.selectedCell(), std::optional<int>(queens));
    EXPECT_TRUE(hands->noComboLabel()->isVisible());
    click(hands->closeButton());
    EXPECT_EQ(s.selectedCell(), std::nullopt);

    // Sending the OOP range: one undo step in the main window.
    const HandRange before = model->players()[0].range;
    ASSERT_TRUE(hands->oopButton()->isEnabled());
    EXPECT_EQ(tipAt(hands->oopButton(), {2, 2}).toStdString(),
              "Player 1 gets the hands that reach this node. Undo in the main window brings the old range back.");
    click(hands->oopButton());
    EXPECT_NE(model->players()[0].range, before);
    model->setSelected(0);
    model->undo();
    EXPECT_EQ(model->players()[0].range, before);

    // The board of the node equals the main window's: nothing to send.
    EXPECT_FALSE(hands->boardButton()->isEnabled());
    model->setBoardCards(Cards::parseList("Ks7d2s5h8c").value());
    EXPECT_TRUE(hands->boardButton()->isEnabled());
    click(hands->boardButton());
    EXPECT_EQ(model->board(), Cards::parseList("Ks7d2s5h9s").value());
    EXPECT_FALSE(hands->boardButton()->isEnabled());

    // The solved IP player removed from the main window.
    model->removePlayer(2);
    EXPECT_FALSE(hands->ipButton()->isEnabled());
    EXPECT_EQ(tipAt(hands->ipButton(), {2, 2}), "The player of this solve is not in the main window now.");
    closeTips();
    EXPECT_TRUE(hands->oopButton()->isEnabled());
}

TEST_F(SolverViewTest, TheEvLineWaitsForTheValues) {
    SolverModel& s = openSolver();
    SolverWindow& w = showSolved(s);
    SolverHandsPanel* hands = w.handsPanel();
    EXPECT_FALSE(hands->evStatus()->isVisible());
    s.go(SolverStep::action(0));
    EXPECT_TRUE(hands->evStatus()->isVisible());
    EXPECT_EQ(hands->evStatus()->text(), "Calculating the EV…");
    runQueue();
    EXPECT_FALSE(hands->evStatus()->isVisible());
}

TEST_F(SolverViewTest, SolverMenuEnablingFollowsTheModel) {
    SolverModel& s = openSolver();
    int opened = 0;
    SolverMenu menu(s, [&opened] { ++opened; });
    EXPECT_EQ(menu.openAction()->text(), "Open Solver");
    EXPECT_EQ(menu.openAction()->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_FALSE(menu.solveAction()->isEnabled());
    EXPECT_FALSE(menu.stopAction()->isEnabled());
    menu.openAction()->trigger();
    EXPECT_EQ(opened, 1);

    show(s);
    finishPreview();
    EXPECT_TRUE(menu.solveAction()->isEnabled());
    menu.solveAction()->trigger();
    EXPECT_TRUE(s.running());
    EXPECT_FALSE(menu.solveAction()->isEnabled());
    EXPECT_TRUE(menu.stopAction()->isEnabled());
    menu.stopAction()->trigger();
    EXPECT_TRUE(s.stopping());
    EXPECT_FALSE(menu.stopAction()->isEnabled());
    runQueue();
    EXPECT_FALSE(menu.stopAction()->isEnabled());
    EXPECT_TRUE(menu.solveAction()->isEnabled());

    // A setup change makes the preview stale: Solve waits for the new one.
    s.setPotText("6");
    EXPECT_FALSE(menu.solveAction()->isEnabled());
    finishPreview();
    EXPECT_TRUE(menu.solveAction()->isEnabled());
}

TEST_F(SolverViewTest, TheWindowFitsSmallScreens) {
    SolverModel& s = openSolver();
    for (const QRect screen : {QRect(0, 0, 1920, 1050), QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)}) {
        SCOPED_TRACE(screen.height());
        SolverWindow w(s, screen);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, windowWaitMs));
        QCoreApplication::processEvents();
        const int frame = w.frameGeometry().height() - w.height();
        // Default and minimum: the design's size or the screen's room, whichever is smaller.
        EXPECT_EQ(w.size(), QSize(1280, std::min(820, screen.height() - frame)));
        EXPECT_EQ(w.minimumSize(), QSize(1180, std::min(760, screen.height() - frame)));
        EXPECT_LE(w.frameGeometry().height(), screen.height());
        EXPECT_LE(w.minimumSizeHint().height(), w.minimumHeight());
        EXPECT_EQ(w.windowTitle(), "Brindmoor Solver");
    }
}

// The tree panel's content sits at the top of the column, 10 apart: the square grid
// as wide as the column or as high as the room left, the footer right under it and
// the spare height below the footer, at every size of the window and for footers of
// every height.
TEST_F(SolverViewTest, TheTreePanelStacksItsContentAtTheTop) {
    SolverModel& s = openSolver("Ks7d2c5h", "AA,KK,77,AKs", "QQ,JJ,AQs,KQs");
    SolverWindow& w = showSolved(s);
    SolverTreePanel* tree = w.treePanel();
    ASSERT_TRUE(tree->header()->isVisible());

    const auto top = [tree](const QWidget* part) { return part->mapTo(tree, QPoint(0, 0)).y(); };
    const auto bottom = [&top](const QWidget* part) { return top(part) + part->height(); };
    // Where the footer's buttons, card picker or text end.
    const auto footerEnd = [tree, &bottom] {
        int end = 0;
        for (const QWidget* child : tree->footer()->findChildren<QWidget*>())
            if (child->isVisible()) end = std::max(end, bottom(child));
        return end;
    };
    // Whether the grid is as wide as the column (otherwise it is as high as the room).
    const auto expectStacked = [&]() -> bool {
        const QRect content = tree->contentsRect();
        const SolverGridView* grid = tree->grid();
        EXPECT_EQ(grid->width(), grid->height());
        EXPECT_EQ(top(tree->header()), bottom(tree->pathBar()) + 10);
        const QWidget* above = tree->rareNote()->isVisible() ? tree->rareNote() : tree->header();
        EXPECT_EQ(top(grid), bottom(above) + 10);
        EXPECT_EQ(top(tree->footer()), bottom(grid) + 10);
        EXPECT_EQ(footerEnd(), bottom(tree->footer()));
        EXPECT_LE(bottom(tree->footer()), content.bottom() + 1);
        const bool full = grid->width() == content.width();
        if (!full) {
            EXPECT_EQ(footerEnd(), content.bottom() + 1);  // no room left below
        }
        return full;
    };

    const QSize sizes[] = {{1280, 820}, {1180, 760}, {1366, 768}, {1800, 760}};
    std::vector<bool> full;
    for (const QSize size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        w.resize(size);
        settle();
        ASSERT_EQ(w.size(), size);
        full.push_back(expectStacked());
        // As wide as the column, the grid leaves spare height, all of it below the footer.
        if (full.back()) {
            EXPECT_LT(footerEnd(), tree->contentsRect().bottom() - 10);
        }
    }
    EXPECT_EQ(full, (std::vector<bool>{true, true, false, false}));

    // The card picker of a chance node is taller than a row of actions: the grid gives
    // way to it and the footer still follows the grid.
    w.resize(1280, 820);
    settle();
    const int side = tree->grid()->width();
    click(actionButton(tree, "Check"));
    runQueue();
    click(actionButton(tree, "Check"));
    runQueue();
    settle();
    ASSERT_NE(tree->cardPicker(), nullptr);
    expectStacked();
    EXPECT_LT(tree->grid()->width(), side);
}

// A setup text from the settings longer than a line field holds shows its start cut
// with "…": a key at its end or in its middle leaves the text whole, and it is
// replaced only whole. Its tooltip says so; a field that holds its text shows its own.
TEST_F(SolverViewTest, ASetupTextLongerThanItsFieldIsNeverSavedAsShown) {
    SolverModel& s = openSolver();
    const std::string longBets = [] {
        std::string text = "33";
        while (text.size() < 40'000) text += ",75";
        return text;
    }();
    s.setBetText(0, longBets);
    SolverWindow& w = show(s);
    LongTextField* field = w.setupPanel()->betField(0);
    ASSERT_TRUE(field->isCut());
    EXPECT_TRUE(field->text().endsWith(QStringLiteral("\u2026")));
    EXPECT_EQ(field->cursorPosition(), 0);
    // Its tooltip reads the text (from its start, as far as the screen has room) and
    // says how to replace it; a field holding its text whole shows its own help.
    const QString cutTip = tipAt(field, {2, 2});
    EXPECT_TRUE(cutTip.startsWith(QStringLiteral("33,75,75,75,")));
    EXPECT_TRUE(cutTip.endsWith("\n" + LongTextField::cutHelp()));
    EXPECT_EQ(tipAt(w.setupPanel()->potField(), {2, 2}), "Chips in the pot at the start");
    EXPECT_EQ(tipAt(w.setupPanel()->betField(1), {2, 2}), w.setupPanel()->betField(1)->toolTip());
    EXPECT_FALSE(w.setupPanel()->betField(1)->toolTip().isEmpty());
    closeTips();

    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, "5");
    field->setCursorPosition(4);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(s.betTexts()[0], longBets);

    field->selectAll();
    QTest::keyClicks(field, "50");
    EXPECT_FALSE(field->isCut());
    EXPECT_EQ(s.betTexts()[0], "50");
    EXPECT_EQ(tipAt(field, {2, 2}), field->toolTip());
    closeTips();
}
