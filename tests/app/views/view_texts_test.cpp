/*
 * Pins the wording that the equity panel, equity bars, hand row and groups view show, by calling
 * their static text functions without building a widget. Each function turns plain state into
 * text, so tables of inputs and expected strings cover the choices. The tests on the groups view
 * compare its label with note() itself, which leaves the exact words to be held here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/views/equity_bar.hpp"
#include "app/views/equity_panel.hpp"
#include "app/views/groups_view.hpp"
#include "app/views/hand_row.hpp"

using namespace brindmoor;

TEST(EquityFooter, FirstMatchingLineDecides) {
    using S = EquityPanel::FooterState;
    const std::string summary = "Exact \u00B7 1,000 runouts \u00B7 0.10 s";
    struct Case {
        const char* name;
        S state;
        std::string text;
        bool error;
    };
    // Going by the cases, the state's fields are the error, out of date, auto-calculate, the
    // summary, finished and running. The first case sets them all, so only the order of the checks
    // can let the error win. Out of date likewise beats a summary that is there. An unfinished
    // summary reads "Stopped" only when nothing is running.
    const Case cases[] = {
        {"an error wins over everything", {"A player has no hands.", true, true, summary, true, true},
         "A player has no hands.", true},
        {"out of date with auto-calculate", {{}, true, true, summary, true, false}, "Updating the figures\u2026", false},
        {"out of date without auto-calculate", {{}, true, false, summary, true, false},
         "Out of date. Press Calculate (Ctrl+Return).", false},
        {"finished result", {{}, false, true, summary, true, false}, summary, false},
        {"stopped result", {{}, false, true, summary, false, false}, "Stopped \u00B7 " + summary, false},
        {"partial result while running", {{}, false, true, summary, false, true}, summary, false},
        {"running without a result", {{}, false, true, {}, false, true}, "Calculating\u2026", false},
        {"nothing yet", {{}, false, true, {}, false, false}, "Press Calculate (Ctrl+Return).", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto footer = EquityPanel::footer(c.state);
        EXPECT_EQ(footer.text, c.text);
        EXPECT_EQ(footer.error, c.error);
    }
}

TEST(EquityFooter, ProgressInWholePercent) {
    EXPECT_EQ(EquityPanel::progressText(0.37), "37%");
    // Cut down, not rounded, so 100% appears only when the work is done. The popover's weights
    // differ: there 0.999 shows as 100.
    EXPECT_EQ(EquityPanel::progressText(0.999), "99%");
    EXPECT_EQ(EquityPanel::progressText(1), "100%");
    EXPECT_EQ(EquityPanel::progressText(0), "0%");
}

TEST(EquityBarTexts, ClampsAndShowsADashWithoutFigures) {
    struct Case {
        std::optional<double> equity;
        double fraction;
        const char* text;
    };
    // A missing equity gives a dash, while NaN counts as a figure and gives 0.00%. Values outside
    // 0 to 1 are clamped for both the bar and the text, so 1.2 fills the bar and reads 100.00%.
    const Case cases[] = {
        {std::nullopt, 0, "\u2014"}, {0.4523, 0.4523, "45.23%"}, {1.2, 1, "100.00%"},
        {-0.1, 0, "0.00%"},          {0, 0, "0.00%"},            {std::nan(""), 0, "0.00%"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EquityBar::fraction(c.equity), c.fraction);
        EXPECT_EQ(EquityBar::figureText(c.equity), c.text);
    }
    // Wins and ties are counts out of the total: 413 of 1000 is 41.3%.
    EXPECT_EQ(EquityBar::winTieText(413, 21, 1000), "Win 41.3% \u00B7 Tie 2.1%");
    // A total of 0 gives no text, which avoids dividing by zero.
    EXPECT_EQ(EquityBar::winTieText(413, 21, 0), std::nullopt);
}

TEST(HandRowStatus, SaysWhatToPickOrWhoseHandItIs) {
    using Slots = HandRow::Slots;
    EXPECT_EQ(HandRow::status(Slots{}, true, "Player 1"), "Pick 2 cards for an exact hand");
    EXPECT_EQ(HandRow::status(Slots{51, std::nullopt}, true, "Player 1"), "Pick the second card");
    // Which of the two slots is empty makes no difference to the text.
    EXPECT_EQ(HandRow::status(Slots{std::nullopt, 3}, true, "Player 1"), "Pick the second card");
    // Two full slots do not bring up the owner's name by themselves; with the same cards, the flag
    // decides between this text and the next one.
    EXPECT_EQ(HandRow::status(Slots{51, 45}, true, "Player 1"), "Pick 2 cards for an exact hand");
    EXPECT_EQ(HandRow::status(Slots{51, 45}, false, "Player 2"), "Exact hand of Player 2");
}

TEST(GroupsNote, FollowsModeAndBrush) {
    // The mode changes the verb and the brush changes the percentage; the sentence about the kind
    // stays the same in all three modes.
    EXPECT_EQ(GroupsView::note(GroupMode::remove, 0.5),
              "A click removes the group, at the brush weight (50%). Kind does not change the pair groups.");
    EXPECT_EQ(GroupsView::note(GroupMode::only, 1.0),
              "A click makes the range only the group, at the brush weight (100%). Kind does not change the pair "
              "groups.");
    EXPECT_EQ(GroupsView::note(GroupMode::add, 0.25),
              "A click adds the group, at the brush weight (25%). Kind does not change the pair groups.");
}
