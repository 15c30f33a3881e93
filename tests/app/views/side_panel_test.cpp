/*
 * Clicks through the side panel and its group and hit views, checking the widgets against the
 * model behind them. A test opens an AppModel, builds a view on it, shows the view and then acts
 * by mouse or directly on the model. Clicks travel from widget to model, while board and range
 * changes travel back, so both directions are covered. Ranges are compared as canonical text,
 * where AA,KK reads KK+. Views have to be shown first, because isVisible() is false for children
 * of a hidden parent.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "app/theme/theme.hpp"
#include "app/views/chip_button.hpp"
#include "app/views/groups_view.hpp"
#include "app/views/hit_row.hpp"
#include "app/views/hits_content.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/side_panel.hpp"
#include "app/views/tab_button.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Clicks 8 px from the left edge, not at the centre: a check box takes clicks only on its
// indicator and label, and in a wide box the centre can lie beyond both.
void tick(HitRow* row) { click(row->checkBox(), {8, row->checkBox()->height() / 2}); }

// Two steps, as with typing: the text is set first and then applied as the board.
void setBoard(AppModel& m, const char* text) {
    m.setBoardText(text);
    m.applyBoardText();
}

}  // namespace

TEST_F(ViewTest, SideTabsWriteTheSettingsOnEveryClick) {
    AppModel& m = open();
    m.addPlayer();
    // Players count from 0, so index 1 is "Player 2" and takes the second theme colour.
    m.setSelected(1);
    SidePanel panel(m);
    panel.resize(360, 600);
    panel.show();
    EXPECT_EQ(panel.currentContent(), panel.libraryPage());
    EXPECT_EQ(panel.playerLabel()->text(), "Player 2");
    EXPECT_EQ(panel.playerLabel()->palette().color(QPalette::WindowText), Theme::players[1]);

    click(panel.tabButton(SideTab::groups));
    EXPECT_EQ(m.sideTab(), SideTab::groups);
    EXPECT_EQ(panel.currentContent(), panel.groupsView());
    EXPECT_TRUE(panel.tabButton(SideTab::groups)->selected());
    EXPECT_EQ(settings->value("sideTab").toString(), "groups");

    // The tab already shown writes the settings again.
    settings->setValue("sideTab", "library");
    // The stored value was changed behind the model's back, so a click that skipped the write for
    // an unchanged tab would leave "library" here.
    click(panel.tabButton(SideTab::groups));
    EXPECT_EQ(settings->value("sideTab").toString(), "groups");

    // The board reaching three cards shows the board hits.
    setBoard(m, "Kd7h2h");
    EXPECT_EQ(panel.currentContent(), panel.hitsContent());
    EXPECT_EQ(SidePanel::title(SideTab::hits), "Board hits");
}

TEST_F(ViewTest, GroupChipsApplyTheChosenModeAndKind) {
    AppModel& m = open();
    // Leaves no undo snapshot behind; a plain setRange could make the first check of the Undo
    // button fail.
    resetRange(m, "");
    GroupsView view(m);
    view.resize(332, 500);
    view.show();
    EXPECT_FALSE(view.undoButton()->isEnabled());
    EXPECT_EQ(view.noteLabel()->text().toStdString(), GroupsView::note(GroupMode::add, 1.0));

    click(view.kindPicker()->segment(0));  // Suited
    EXPECT_EQ(m.groupKind(), KindFilter::suited);
    click(view.chip(HandGroup::aceX));
    EXPECT_EQ(rangeText(m), "A2s+");
    EXPECT_TRUE(view.undoButton()->isEnabled());

    click(view.modePicker()->segment(2));  // Only
    EXPECT_EQ(m.groupMode(), GroupMode::only);
    m.setBrush(0.5);
    EXPECT_EQ(view.noteLabel()->text().toStdString(), GroupsView::note(GroupMode::only, 0.5));
    // Only drops A2s+ from the range, and the pairs arrive at the 0.5 brush. Suited is still the
    // chosen kind, yet the pairs come in, since the kind does not change pair groups.
    click(view.chip(HandGroup::highPairs));
    EXPECT_EQ(rangeText(m), "TT+@50");
    click(view.undoButton());
    EXPECT_EQ(rangeText(m), "A2s+");
    // The range goes back one click, not two: after this single undo nothing is left to undo,
    // although A2s+ itself came from an earlier click.
    EXPECT_FALSE(view.undoButton()->isEnabled());
}

TEST_F(ViewTest, HitsContentListsClassesOrSaysWhyNot) {
    AppModel& m = open();
    HitsContent hits(m);
    hits.resize(332, 600);
    hits.show();
    struct Case {
        const char* range;
        const char* board;
        const char* message;  // nullptr: the list shows
    };
    // In the fourth case the board holds three aces, so one is left and no AA combo can be dealt.
    // The case that shows the list comes last because the checks after the loop read its state.
    const Case cases[] = {
        {"AA", "", "Put 3 or more cards on the board."},
        {"AA", "KdQs", "Put 3 or more cards on the board."},
        {"", "Kd7h2h", "The range has no hands."},
        {"AA", "AsAhAd", "The range has no hands that can be dealt with this board."},
        {"AA,KK", "Kd7h2h", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range + std::string(" on ") + c.board);
        // One view serves all the cases, so the board is emptied before the range changes and no
        // case starts with the cards of the one before.
        m.clearBoard();
        setRange(m, c.range);
        setBoard(m, c.board);
        EXPECT_EQ(hits.messageLabel()->isVisible(), c.message != nullptr);
        EXPECT_EQ(hits.list()->isVisible(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(hits.messageLabel()->text(), c.message);
        }
    }
    // AA and KK on Kd7h2h: 6 overpairs and 3 sets; only classes with weight show.
    EXPECT_EQ(hits.madeHeader()->text(), "Made hands \u00B7 9 combos");
    EXPECT_TRUE(hits.madeRow(MadeHand::set)->isVisible());
    EXPECT_EQ(hits.madeRow(MadeHand::set)->countText(), "3");
    // 6 overpairs of 9 combos is 66.7%.
    EXPECT_EQ(hits.madeRow(MadeHand::overpair)->percentText(), "66.7%");
    EXPECT_FALSE(hits.madeRow(MadeHand::topPair)->isVisible());
    // An ace or king of hearts makes three hearts with 7h2h and needs both cards to come.
    EXPECT_TRUE(hits.drawRow(Draw::backdoorFlush)->isVisible());
    // With five cards out nothing is left to draw to.
    setBoard(m, "Kd7h2h3c5s");
    EXPECT_TRUE(hits.noDrawsLabel()->isVisible());
}

TEST_F(ViewTest, KeepSelectedKeepsOnlyTheTickedClasses) {
    AppModel& m = open();
    // One class for each part of the range on Kd7h2h: AA is an overpair, KK a set and 72o two
    // pair.
    setRange(m, "AA,KK,72o");
    setBoard(m, "Kd7h2h");
    HitsContent hits(m);
    hits.resize(332, 600);
    hits.show();
    EXPECT_FALSE(hits.keepButton()->isEnabled());

    tick(hits.madeRow(MadeHand::set));
    EXPECT_EQ(m.checkedMade(), (std::set<MadeHand>{MadeHand::set}));
    tick(hits.madeRow(MadeHand::twoPair));
    tick(hits.madeRow(MadeHand::twoPair));  // ticked and unticked again
    EXPECT_EQ(m.checkedMade(), (std::set<MadeHand>{MadeHand::set}));
    EXPECT_TRUE(m.checkedDraws().empty());
    EXPECT_TRUE(hits.keepButton()->isEnabled());

    click(hits.keepButton());
    // The king of diamonds is on the board, so three kings are left and they make three combos. AA
    // and 72o go because their classes are not ticked.
    EXPECT_EQ(rangeText(m), "KhKc,KsKc,KsKh");
    // Keeping uses the ticks up: they are cleared in the model and on the row's check box.
    EXPECT_TRUE(m.checkedMade().empty());
    EXPECT_FALSE(hits.madeRow(MadeHand::set)->checkBox()->isChecked());
    click(hits.undoButton());
    EXPECT_EQ(rangeText(m), "KK+,72o");
}
