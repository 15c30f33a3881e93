// The solver window's setup: the check of the setup, its key, its settings and the
// size preview.
#include <cmath>

#include <QSignalSpy>

#include "app/solverwindow/solver_engine.hpp"
#include "core/grid.hpp"
#include "solver_model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Sets up a solver window model through its setters and compares the spot, key, settings and size
// preview it gives. A preview moves only when a test moves it: updateSize() starts a wait,
// advancing the scheduler posts a block to `estimates`, runOne() runs the block and deliver()
// brings the result to the model, in that order. The settings file outlives a model, so
// reopenSolver() shows what a new model reads from it. The sentences here are compared whole with
// what the user is shown.
const std::string players = "Choose two different players.";
const std::string board = "Put 3, 4 or 5 cards on the board in the main window.";
const std::string pot = "The pot must be a number above 0.";
const std::string stack = "The stack must be a number.";

// The defaults make a setup that passes, so a case names only the fields it changes. Designated
// initializers must follow the order of the members.
struct SetupCase {
    int oop = 0, ip = 1;
    const char* board = "Ks7d2c";
    const char* pot = "5.5";
    const char* stack = "97.5";
    const char* raises = "60";
    const char* flop = "33";
    std::string failure;  // empty: the spot is made
};

}  // namespace

// Cases with two faults fix the order of the checks: a board of two cards is reported before the
// pot "abc", and the raise size "zz" before the flop size "yy".
TEST_F(SolverModelTest, MakeSpotChecksInOrder) {
    // Taken from the error itself, so the test follows the engine's wording.
    const std::string unknownRaise = SolverError::size("zz").description();
    const std::vector<SetupCase> cases = {
        {.failure = ""},
        {.oop = 1, .ip = 1, .failure = players},
        {.oop = 0, .ip = 2, .failure = players},   // a player removed from the main window
        {.oop = -1, .ip = 1, .failure = players},
        {.board = "Ks7d", .pot = "abc", .failure = board},
        {.board = "Ks7d2c5h9s", .failure = ""},
        {.pot = "1,5", .failure = ""},
        {.pot = " 5.5\t", .failure = ""},
        {.pot = "0", .failure = pot},
        {.pot = "abc", .failure = pot},
        {.pot = "5.5x", .failure = pot},
        {.pot = "-2", .failure = pot},
        {.pot = "inf", .failure = pot},
        {.pot = "infinity", .failure = pot},
        {.pot = "nan", .failure = pot},
        {.pot = "", .failure = pot},
        {.stack = "0", .failure = ""},
        {.stack = "-1", .failure = stack},
        {.stack = "", .failure = stack},
        {.stack = "inf", .failure = stack},
        {.stack = "NaN", .failure = stack},
        {.raises = "zz", .flop = "yy", .failure = unknownRaise},
        {.flop = "yy", .failure = SolverError::size("yy").description()},
    };
    SolverModel& s = openSolver();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " pot '" + c.pot + "' stack '" + c.stack + "' raises " + c.raises);
        // One model serves all the cases, so each round sets every field; a bad text left from the
        // round before would otherwise fail the next.
        model->setBoardCards(Cards::parseList(c.board).value());
        s.setOop(c.oop);
        s.setIp(c.ip);
        s.setPotText(c.pot);
        s.setStackText(c.stack);
        s.setRaiseText(c.raises);
        s.setBetText(0, c.flop);
        const auto spot = s.makeSpot();
        if (!c.failure.empty()) {
            ASSERT_FALSE(spot.ok());
            EXPECT_EQ(spot.error().description(), c.failure);
            continue;
        }
        ASSERT_TRUE(spot.ok()) << spot.error().description();
        EXPECT_EQ(spot->board, Cards::parseList(c.board).value());
        // The spot takes its ranges from the main window's players by the chosen indices, and must
        // match them as they stand there.
        EXPECT_EQ(spot->oop, model->players()[static_cast<size_t>(c.oop)].range);
        EXPECT_EQ(spot->ip, model->players()[static_cast<size_t>(c.ip)].range);
    }
}

TEST_F(SolverModelTest, MakeSpotReadsTheNumbersAndTheSizesOfEveryStreet) {
    SolverModel& s = openSolver();
    s.setPotText("1,5");
    s.setStackText("0");
    // In the pot a comma is the decimal sign, so "1,5" reads 1.5; in a size list it separates, so
    // "25,a" is a quarter of the pot and all-in.
    s.setBetText(0, "25,a");
    s.setBetText(1, "50");
    // The word gives a street without bets: an empty list, not an error.
    s.setBetText(2, "none");
    s.setRaiseText("2.5x");
    const auto spot = s.makeSpot();
    ASSERT_TRUE(spot.ok());
    EXPECT_EQ(spot->tree.pot, 1.5);
    EXPECT_EQ(spot->tree.stack, 0);
    EXPECT_FALSE(spot->compress.has_value());
    // Both players get the same bets for a street, and the one raise text goes to every street of
    // both.
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(spot->tree.bets[p][0], (std::vector<BetSize>{BetSize::pot(0.25), BetSize::allIn()}));
        EXPECT_EQ(spot->tree.bets[p][1], std::vector<BetSize>{BetSize::pot(0.5)});
        EXPECT_TRUE(spot->tree.bets[p][2].empty());
        for (size_t street = 0; street < 3; ++street)
            EXPECT_EQ(spot->tree.raises[p][street], std::vector<BetSize>{BetSize::times(2.5)});
    }
    // The limits that no setter here touches must stay those of a default tree.
    const SolverTreeConfig defaults({}, {});
    EXPECT_EQ(spot->tree.maxBets, defaults.maxBets);
    EXPECT_EQ(spot->tree.allInThreshold, defaults.allInThreshold);
}

// Pot and stack read the same way: a "+" is a sign, blanks around the number (a
// pasted no-break or em space too) are trimmed, a line break is not.
TEST_F(SolverModelTest, SetupNumbersReadASignAndTrimTheBlanksOfTheSizeLists) {
    // An absent value means that the text is refused.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"+5.5", 5.5},
        {"+10", 10},
        {" +1,5\t", 1.5},
        {"\u00a05.5\u00a0", 5.5},
        {"\u20035.5\u2003", 5.5},
        {"\u3000\u202f7\u2009", 7},
        {"5.5\n", std::nullopt},
        {"\n5.5", std::nullopt},
        {"5.5\u2028", std::nullopt},
        {"++5", std::nullopt},
        {"+-5", std::nullopt},
        {"+", std::nullopt},
        {"+ 5", std::nullopt},
        {"5\u00a05", std::nullopt},
    };
    SolverModel& s = openSolver();
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        s.setPotText(text);
        // The other field holds a good text, so a failure can come only from the field under test,
        // and its sentence must name that field.
        s.setStackText("97.5");
        auto spot = s.makeSpot();
        ASSERT_EQ(spot.ok(), value.has_value());
        if (value) {
            EXPECT_EQ(spot->tree.pot, *value);
        } else {
            EXPECT_EQ(spot.error().description(), pot);
        }

        s.setPotText("5.5");
        s.setStackText(text);
        spot = s.makeSpot();
        ASSERT_EQ(spot.ok(), value.has_value());
        if (value) {
            EXPECT_EQ(spot->tree.stack, *value);
        } else {
            EXPECT_EQ(spot.error().description(), stack);
        }
    }
}

// The text is a percentage and the target a fraction: " 1,5 " gives 0.015. Unlike the pot, a text
// that cannot be read is no failure but falls back to 0.005, while a negative number counts as 0.
TEST_F(SolverModelTest, AccuracyTarget) {
    const std::vector<std::pair<const char*, double>> cases = {
        {"0.5", 0.005}, {" 1,5 ", 0.015}, {"0", 0}, {"-3", 0}, {"", 0.005}, {"abc", 0.005},
        {"inf", 0.005}, {"nan", 0.005}, {"2e-1", 0.002}, {"+0.2", 0.002}, {"\u00a00.2\u2003", 0.002},
        {"0.2\n", 0.005}, {"+-0.2", 0.005}, {"++0.2", 0.005},
    };
    SolverModel& s = openSolver();
    for (const auto& [text, target] : cases) {
        s.setAccuracyText(text);
        EXPECT_DOUBLE_EQ(s.accuracyTarget(), target) << text;
    }
}

TEST_F(SolverModelTest, SetupKeyJoinsRangesPositionsBoardAndTextsButNotTheAccuracy) {
    SolverModel& s = openSolver("AsKd7c");
    const std::string oop = RangeText::format(model->players()[0].range);
    const std::string ip = RangeText::format(model->players()[1].range);
    // The order is both ranges, both player indices, board, pot, stack, raises, then the bets of
    // flop, turn and river. The last seven parts are the texts as they stand.
    EXPECT_EQ(s.setupKey(), oop + "|" + ip + "|0|1|AsKd7c|5.5|97.5|60|33|66|66");

    QSignalSpy changed(&s, &SolverModel::setupKeyChanged);
    s.setAccuracyText("0.1");
    // The accuracy is no part of the key, so editing it must not signal a change.
    EXPECT_EQ(changed.count(), 0);
    s.setBetText(2, "75");
    EXPECT_EQ(changed.count(), 1);
    // Edits in the main window count as well: a range and then the board change the key, with one
    // signal for each.
    model->setCell(Grid::pairCell(2), true);
    EXPECT_EQ(changed.count(), 2);
    model->setBoardCards(Cards::parseList("AsKd7c2h").value());
    EXPECT_EQ(changed.count(), 3);

    s.setIp(5);  // a player who is not there: no range, the index kept
    // The absent range leaves nothing between its bars. The first range is formatted anew because
    // the cell edit above may have changed it.
    EXPECT_EQ(s.setupKey(), RangeText::format(model->players()[0].range) + "||0|5|AsKd7c2h|5.5|97.5|60|33|66|75");
}

TEST_F(SolverModelTest, SettingsKeepTheDefaultsUnlessWellFormed) {
    // Written before the model is made, as it takes its texts from the settings when it is
    // constructed.
    settings->setValue("solverPot", "12");
    settings->setValue("solverStack", 40);  // not a text: the default stays
    // A list needs exactly three entries. With two, or with four as below, it is dropped whole:
    // the flop stays at 33 and does not become 25.
    settings->setValue("solverBets", QStringList{"25", "50"});
    settings->setValue("solverRaises", "3x");
    SolverModel& s = openSolver();
    EXPECT_EQ(s.potText(), "12");
    EXPECT_EQ(s.stackText(), "97.5");
    EXPECT_EQ(s.betTexts(), (std::array<std::string, 3>{"33", "66", "66"}));
    EXPECT_EQ(s.raiseText(), "3x");
    EXPECT_EQ(s.accuracyText(), "0.5");

    settings->setValue("solverBets", QStringList{"25", "50", "75", "100"});
    EXPECT_EQ(reopenSolver().betTexts(), (std::array<std::string, 3>{"33", "66", "66"}));
    settings->setValue("solverBets", QStringList{"25", "50", "75"});
    EXPECT_EQ(reopenSolver().betTexts(), (std::array<std::string, 3>{"25", "50", "75"}));
}

// An INI file separates list entries by commas, so a text such as "33,75" must come back as one
// text and not as a list.
TEST_F(SolverModelTest, TextsWithCommasRoundTripThroughTheSettingsWhenASolveStarts) {
    SolverModel& s = openSolver();
    s.setPotText("5,5");
    s.setStackText(" 97,5 ");
    s.setBetText(0, "33,75");
    s.setBetText(1, "50,a");
    s.setBetText(2, "66, 100");
    s.setRaiseText("2.5x,a");
    s.setAccuracyText("0,5");
    // Editing writes nothing.
    EXPECT_FALSE(settings->contains("solverPot"));
    // Starting the solve is what writes the texts; solveToEnd() makes the preview first, without
    // which the solve is not allowed.
    solveToEnd(s);
    settings->sync();

    QSettings reread(settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(reread.value("solverPot").toString(), "5,5");
    SolverModel& again = reopenSolver();
    EXPECT_EQ(again.potText(), "5,5");
    // The blanks come back too: the text is kept as typed, not as the number read from it.
    EXPECT_EQ(again.stackText(), " 97,5 ");
    EXPECT_EQ(again.betTexts(), (std::array<std::string, 3>{"33,75", "50,a", "66, 100"}));
    EXPECT_EQ(again.raiseText(), "2.5x,a");
    EXPECT_EQ(again.accuracyText(), "0,5");
}

// ---- size preview

TEST_F(SolverModelTest, AFailingSetupShowsItsSentenceAtOnce) {
    // The setup already fails in makeSpot(), so the sentence needs neither the wait nor an
    // estimate.
    SolverModel& s = openSolver();
    s.setPotText("0");
    s.updateSize();
    EXPECT_EQ(s.size().text, pot);
    EXPECT_FALSE(s.size().ok);
    // The sentence belongs to the current setup, so the preview is up to date, yet a solve stays
    // barred because `ok` is false.
    EXPECT_EQ(s.sizeKey(), s.setupKey());
    EXPECT_TRUE(estimates->empty());
    EXPECT_FALSE(s.canSolve());
}

// Each updateSize() starts the wait again.
TEST_F(SolverModelTest, ThreeQuickEditsGiveOneEstimate) {
    SolverModel& s = openSolver();
    QSignalSpy sized(&s, &SolverModel::sizeChanged);
    for (const char* text : {"6", "7", "8"}) {
        s.setPotText(text);
        s.updateSize();
        solverScheduler->advance(50);
    }
    // By now 150 ms have passed since the first edit but only 50 since the last. A wait that was
    // not started again would have posted a block.
    EXPECT_TRUE(estimates->empty());
    // This makes 150 ms since the last edit, enough for the one block.
    solverScheduler->advance(100);
    ASSERT_EQ(estimates->size(), 1u);
    runOne(*estimates);
    deliver();
    EXPECT_EQ(sized.count(), 1);
    EXPECT_EQ(s.sizeKey(), s.setupKey());
    EXPECT_TRUE(s.size().ok);
    EXPECT_NE(s.size().text.find(" nodes \u00b7 "), std::string::npos) << s.size().text;
    EXPECT_TRUE(s.canSolve());
}

TEST_F(SolverModelTest, AnEstimateForAnOldSetupIsDropped) {
    SolverModel& s = openSolver();
    s.updateSize();
    solverScheduler->advance(150);
    ASSERT_EQ(estimates->size(), 1u);
    // The setup changes while the estimate runs: its result is dropped.
    s.setPotText("8");
    runOne(*estimates);
    deliver();
    // The result was for the key with the old pot. No earlier preview exists to fall back on, so
    // there is no size key at all.
    EXPECT_FALSE(s.sizeKey().has_value());
    EXPECT_FALSE(s.canSolve());

    // A newer preview voids one that waits for the estimates queue.
    s.updateSize();
    solverScheduler->advance(150);
    s.setPotText("9");
    s.updateSize();
    solverScheduler->advance(150);
    // The first block was already posted and stays in the queue; it still runs, but its result
    // must not reach the model.
    ASSERT_EQ(estimates->size(), 2u);
    QSignalSpy sized(&s, &SolverModel::sizeChanged);
    while (runOne(*estimates)) {
    }
    deliver();
    // One signal for two blocks: only the newer one reports.
    EXPECT_EQ(sized.count(), 1);
    EXPECT_EQ(s.sizeKey(), s.setupKey());

    // A cancelled wait never estimates.
    s.setPotText("10");
    s.updateSize();
    s.cancelSizeUpdate();
    // Far longer than the wait, so a block that was merely late would show up.
    solverScheduler->advance(1000);
    EXPECT_TRUE(estimates->empty());
}

TEST_F(SolverModelTest, EditingTheAccuracyKeepsThePreviewCurrent) {
    SolverModel& s = openSolver();
    preview(s);
    ASSERT_TRUE(s.canSolve());
    // A solve needs a preview whose key is the current setup key. The accuracy is not in that key,
    // but the stack set below is, and so makes the preview out of date.
    s.setAccuracyText("0.2");
    EXPECT_TRUE(s.canSolve());
    s.setStackText("50");
    EXPECT_FALSE(s.canSolve());
}

TEST_F(SolverModelTest, MemoryBounds) {
    SolverModel& s = openSolver();
    // Built directly with the engine to learn the tree's size, from which the memory for each
    // bound is worked out.
    const double bytes = Layout::build(s.makeSpot().value()).value().size.bytes;
    // The memory of which the tree is exactly the given share.
    const auto exactly = [bytes](double share) {
        // The division rounds, so share * m can miss the size by a hair. The loops step through
        // neighbouring doubles, first up and then down, and the check makes sure they ended on an
        // exact match.
        double m = bytes / share;
        while (share * m < bytes) m = std::nextafter(m, INFINITY);
        while (share * m > bytes) m = std::nextafter(m, 0.0);
        EXPECT_EQ(share * m, bytes);
        return m;
    };
    const std::string warning = ". A solve of this size can take many minutes.";
    const std::string refusal = ". That is too much for this computer: use fewer bet sizes or smaller ranges.";
    const auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };

    *memory = exactly(SolverModel::memoryShare);
    // Exactly at the share the tree is still allowed, with a warning as it lies above the slow
    // share.
    preview(s);
    EXPECT_TRUE(s.size().ok);
    EXPECT_TRUE(endsWith(s.size().text, warning)) << s.size().text;
    EXPECT_TRUE(s.canSolve());

    *memory = std::nextafter(*memory, 0.0);
    // The next smaller double puts the same tree just over the bound. The setup has not changed,
    // so the refusal shows that the memory is read again for each preview.
    preview(s);
    EXPECT_FALSE(s.size().ok);
    EXPECT_TRUE(endsWith(s.size().text, refusal)) << s.size().text;
    EXPECT_FALSE(s.canSolve());

    *memory = exactly(SolverModel::slowShare);
    // Exactly at the slow share there is no warning yet: it starts above the bound.
    preview(s);
    EXPECT_TRUE(s.size().ok);
    EXPECT_TRUE(endsWith(s.size().text, " of memory")) << s.size().text;
}

TEST_F(SolverModelTest, ASetupTheEngineRefusesShowsTheEngineSentence) {
    // Opened by hand because openSolver() would set ranges and a board of its own on a new main
    // window model.
    open();
    // Every hand of OOP holds a board card.
    model->setRange(RangeText::parse("KsKd,KsKh").value(), 0);
    model->setRange(RangeText::parse("QQ").value(), 1);
    model->setBoardCards(Cards::parseList("KsKd7c").value());
    SolverModel& s = reopenSolver();
    preview(s);
    EXPECT_FALSE(s.size().ok);
    // Both KsKd and KsKh need the king of spades, which lies on the board, so player 0 has no hand
    // left.
    EXPECT_EQ(s.size().text, SolverError::noHands(0).description());
}
