/*
 * Drives the model through range edits, hole cards, board entry and solver messages, then reads
 * back the player and board state. Each test gets its model from open(), which builds it over the
 * fixture's settings, so whatever was saved before open() shapes the start. Most edits act on the
 * selected player, so setSelected() has to come before an edit meant for another one. Several
 * tests remove a settings key first and look for it afterwards: the key coming back is the sign of
 * a save.
 */
#include "core/range_text.hpp"
#include "model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// A parse failure is recorded with the text and an empty range comes back, so the test runs on
// instead of stopping here.
HandRange parse(const char* text) {
    auto r = RangeText::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : HandRange{};
}

// The text must be a valid list with at least one card, because the first element is taken
// directly.
CardId card(const char* text) { return (*Cards::parseList(text))[0]; }

std::vector<CardId> cards(const char* text) { return *Cards::parseList(text); }

}  // namespace

// beginEdit() takes the snapshot and setCell() takes none, so the three painted cells go back
// together. The snapshot is a single level: undo() uses it up, and a second call leaves the range
// alone.
TEST_F(ModelTest, PaintingDragIsOneUndoStep) {
    AppModel& m = open();
    const HandRange before = m.selectedPlayer().range;
    m.beginEdit();
    for (int cell : {100, 101, 102}) m.setCell(cell, true);
    EXPECT_NE(m.selectedPlayer().range, before);
    m.undo();
    EXPECT_EQ(m.selectedPlayer().range, before);
    EXPECT_EQ(m.selectedPlayer().text, "JJ+,AK");
    m.undo();  // no snapshot left
    EXPECT_EQ(m.selectedPlayer().range, before);
}

TEST_F(ModelTest, RangeEditsOfTheSelectedPlayer) {
    struct Case {
        const char* what;
        const char* start;
        std::function<void(AppModel&)> edit;
        const char* expected;
    };
    const int ah5h = Combos::index(card("Ah"), card("5h"));
    // Expected texts are in the form the formatter writes. Toggling clears a combination of any
    // weight above zero and gives an empty one the brush weight. Keeping a suit filters suited
    // hands only, so AA and AKo stay whole. For the band, 1% of 1326 combinations is 13.26: AA and
    // KK fill 12, and the middle of the next cell lies at 14 or beyond, so it stays out.
    const std::vector<Case> cases = {
        {"toggle a half combination", "Ah5h@50", [&](AppModel& m) { m.toggleCombo(ah5h); }, ""},
        {"toggle an empty one, brush 0.25", "", [&](AppModel& m) { m.setBrush(0.25); m.toggleCombo(ah5h); }, "Ah5h@25"},
        {"keep the spades", "AA,AKs,AKo,76s", [](AppModel& m) { m.keepFlushSuit(3); }, "AA,AKo,AsKs,7s6s"},
        {"group only", "AA,KK", [](AppModel& m) { m.setGroupMode(GroupMode::only); m.setBrush(0.5); m.applyGroup(HandGroup::highPairs); }, "TT+@50"},
        {"group remove ignores the brush", "TT+,AKs", [](AppModel& m) { m.setGroupMode(GroupMode::remove); m.setBrush(0.5); m.applyGroup(HandGroup::highPairs); }, "AKs"},
        {"group add suited", "", [](AppModel& m) { m.setGroupKind(KindFilter::suited); m.applyGroup(HandGroup::aceX); }, "A2s+"},
        {"set combos of a cell", "", [](AppModel& m) { m.setCombos(1, true); }, "AKs"},
        {"fill", "AA", [](AppModel& m) { m.fillRange(); }, "random"},
        {"clear", "AA", [](AppModel& m) { m.clearRange(); }, ""},
        {"band at half weight", "", [](AppModel& m) { m.setBrush(0.5); m.setBand(0, 1); }, "KK+@50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, open() would start from what the previous case saved, such as its brush.
        settings->clear();
        AppModel& m = open();
        m.editText(c.start);
        c.edit(m);
        EXPECT_EQ(m.selectedPlayer().text, c.expected);
        // The text could match while the weights are wrong, so the weights are formatted
        // separately as well.
        EXPECT_EQ(RangeText::format(m.selectedPlayer().range), c.expected);
    }
}

// Typing takes no undo snapshot. Text that does not parse stays visible beside its error, while
// the range keeps the last good weights.
TEST_F(ModelTest, TypingRangeText) {
    AppModel& m = open();
    m.editText("QQ+,AK");
    EXPECT_EQ(m.selectedPlayer().text, "QQ+,AK");
    EXPECT_FALSE(m.selectedPlayer().textError);
    const HandRange good = m.selectedPlayer().range;
    EXPECT_EQ(good, parse("QQ+,AKs,AKo"));
    EXPECT_FALSE(m.selectedPlayer().undo);

    m.editText("QQ+,AX");
    EXPECT_EQ(m.selectedPlayer().text, "QQ+,AX");
    EXPECT_EQ(m.selectedPlayer().textError, "Unknown range part: AX");
    EXPECT_EQ(m.selectedPlayer().range, good);

    // Same weights: the typed text is kept, the error goes, nothing is saved.
    settings->remove("ranges");
    m.editText("AK,QQ+");
    EXPECT_EQ(m.selectedPlayer().text, "AK,QQ+");
    EXPECT_FALSE(m.selectedPlayer().textError);
    EXPECT_FALSE(settings->contains("ranges"));
}

TEST_F(ModelTest, BandWithTheSameWeightsChangesOnlyTheBounds) {
    AppModel& m = open();
    m.setBand(0, 10);
    settings->remove("ranges");
    // The scheduler logs one delay for each request, so an unchanged count means no recalculation
    // was asked for.
    const auto scheduled = scheduler->delays.size();
    m.setBand(0, 10.2);  // no cell's middle crosses the bound
    EXPECT_EQ(m.bandTo(), 10.2);
    EXPECT_FALSE(settings->contains("ranges"));
    EXPECT_EQ(scheduler->delays.size(), scheduled);
}

// The snapshot holds the weights but not the source. After undo() the player still points at "CO
// open", and since the old weights differ from 22+, the label says edited.
TEST_F(ModelTest, LoadThenUndoKeepsTheSource) {
    AppModel& m = open();
    const HandRange before = m.selectedPlayer().range;
    m.loadSaved(SavedRange("p", "CO open", {}, parse("22+"), std::nullopt, RangeOrigin::mine, false));
    EXPECT_EQ(m.selectedPlayer().text, "22+");
    m.undo();
    EXPECT_EQ(m.selectedPlayer().range, before);
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), "CO open \u00B7 yours \u00B7 edited");
}

// One card alone is only a draft and leaves the range untouched. The second card turns the pair
// into the range, drops the draft and leaves an undo snapshot.
TEST_F(ModelTest, HoleCards) {
    AppModel& m = open();
    m.setHoleCard(0, card("Ah"));
    ASSERT_TRUE(m.selectedPlayer().holeDraft);
    EXPECT_EQ((*m.selectedPlayer().holeDraft)[0], card("Ah"));
    EXPECT_EQ(m.selectedPlayer().text, "JJ+,AK");
    m.setHoleCard(1, card("Kd"));
    EXPECT_EQ(m.selectedPlayer().text, "AhKd");
    EXPECT_FALSE(m.selectedPlayer().holeDraft);
    EXPECT_TRUE(m.selectedPlayer().undo);

    // With the exact hand AhKd: emptying slot 1 keeps the range.
    m.setHoleCard(1, std::nullopt);
    EXPECT_EQ(m.selectedPlayer().text, "AhKd");
    ASSERT_TRUE(m.selectedPlayer().holeDraft);
    EXPECT_EQ(*m.selectedPlayer().holeDraft, (HoleDraft{card("Ah"), std::nullopt}));
    m.setHoleCard(1, card("Ah"));  // the same card twice never makes a hand
    EXPECT_EQ(m.selectedPlayer().text, "AhKd");

    // The other player's exact hand and the board are blocked for this one.
    m.setSelected(1);
    m.setBoard(0, card("2c"));
    EXPECT_EQ(m.blockedCards(1), (std::set<CardId>{card("2c"), card("Ah"), card("Kd")}));
    // Player 1's own AhKd does not block itself, and the other player's default range is no exact
    // hand, so only the board card remains.
    EXPECT_EQ(m.blockedCards(0), (std::set<CardId>{card("2c")}));
}

TEST_F(ModelTest, BoardPicking) {
    AppModel& m = open();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.sideTab(), SideTab::library);
        m.setBoard(i, cards("Ks7d2c")[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(m.sideTab(), SideTab::hits);
    EXPECT_EQ(m.boardText(), "Ks7d2c");
    // The stored tab is written by the next save, not by the switch.
    EXPECT_EQ(settings->value("sideTab").toString(), "library");
    m.setSideTab(SideTab::groups);
    m.setBoard(3, card("9h"));
    EXPECT_EQ(m.sideTab(), SideTab::groups);
    // Emptying a slot closes the gap: the later cards move down, the board has three cards again,
    // and slot 3 is the next free one.
    m.setBoard(0, std::nullopt);
    EXPECT_EQ(m.boardText(), "7d2c9h");
    m.setBoard(3, card("3s"));
    m.setBoard(4, card("4s"));
    ASSERT_EQ(m.board().size(), 5u);
    m.setBoardText("junk");
    settings->remove("board");
    m.setBoard(5, card("5s"));  // past the end of a full board: refused, but still saved
    EXPECT_EQ(m.board().size(), 5u);
    EXPECT_TRUE(settings->contains("board"));
    m.clearBoard();
    EXPECT_TRUE(m.board().empty());
    EXPECT_EQ(m.boardText(), "");
}

// The order of the checks shows in the first two cases. Player 2 holds AhKd, so both texts also
// clash with a hand, yet the repeated card and the card count are reported first. A refused text
// stays as typed and leaves the board empty; an accepted one is rewritten without spaces.
TEST_F(ModelTest, TypedBoards) {
    struct Case { const char* text; std::optional<std::string> error; const char* board; };
    const Case cases[] = {
        {"AhAh", "The card Ah is there two times.", ""},
        {"AhKd7c2s9h3d", "The board has 5 cards or fewer.", ""},
        {"Kd7c2s", "Kd is in the hand of Player 2.", ""},
        {"Qs Jh 5c", std::nullopt, "QsJh5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings->clear();
        AppModel& m = open();
        m.setSelected(1);
        m.editText("AhKd");
        m.setSelected(0);
        m.setBoardText(c.text);
        m.applyBoardText();
        EXPECT_EQ(m.boardError(), c.error);
        EXPECT_EQ(Cards::listText(m.board()), c.board);
        EXPECT_EQ(m.boardText(), c.error ? c.text : c.board);
        EXPECT_EQ(m.sideTab(), c.error ? SideTab::library : SideTab::hits);
    }
}

TEST_F(ModelTest, BoardClashNamesTheFirstPlayer) {
    AppModel& m = open();
    m.addPlayer();
    m.setSelected(0);
    m.editText("AhKd");
    m.setSelected(2);
    m.editText("AhQd");  // not a real deal, but the message names the earliest player
    m.setBoardText("Ah2c3c");
    m.applyBoardText();
    EXPECT_EQ(m.boardError(), "Ah is in the hand of Player 1.");
}

// A clash with a hand is reported, but a repeated card or a sixth card is ignored silently. The Kd
// message surviving both calls shows that they changed nothing; the next valid board clears it.
TEST_F(ModelTest, BoardsSentByTheSolver) {
    AppModel& m = open();
    m.setSelected(1);
    m.editText("AhKd");
    m.setBoardCards(cards("Kd7c2s"));
    EXPECT_EQ(m.boardError(), "Kd is in the hand of Player 2.");
    EXPECT_TRUE(m.board().empty());
    m.setBoardCards({1, 1, 2});  // a card twice: nothing at all
    m.setBoardCards(cards("2c3c4c5c6c7c"));
    EXPECT_EQ(m.boardError(), "Kd is in the hand of Player 2.");
    m.setBoardCards(cards("Qs7c2s"));
    EXPECT_FALSE(m.boardError());
    EXPECT_EQ(m.boardText(), "Qs7c2s");
    EXPECT_EQ(m.sideTab(), SideTab::library);  // never switches the tab
}

// The target is given by position, so a player who is not selected can change, undo snapshot
// included, without moving the selection.
TEST_F(ModelTest, RangeSentByTheSolver) {
    AppModel& m = open();
    const HandRange before = m.players()[1].range;
    m.setRange(parse("AA"), 1);
    EXPECT_EQ(m.players()[1].text, "AA");
    EXPECT_EQ(m.players()[1].undo, before);
    EXPECT_EQ(m.selected(), 0);
    m.setRange(parse("KK"), 5);  // no such player
    EXPECT_EQ(m.players()[1].text, "AA");
}

// Hits need at least three board cards. The total counts the combinations of the range that avoid
// the known cards: 52 - 3 leaves 49 cards and 49 * 48 / 2 = 1176, then AhQh leaves 47 and 47 * 46
// / 2 = 1081.
TEST_F(ModelTest, HitsAndKeepSelected) {
    AppModel& m = open();
    m.editText("random");
    m.setBoardCards(cards("Ks7d"));
    EXPECT_FALSE(m.hits());
    m.setBoardCards(cards("Ks7d2c"));
    ASSERT_TRUE(m.hits());
    EXPECT_EQ(m.hits()->total, 1176);  // C(49, 2)
    m.setSelected(1);
    m.editText("AhQh");
    m.setSelected(0);
    EXPECT_EQ(m.hits()->total, 1081);  // C(47, 2): the other exact hand's cards are out

    EXPECT_FALSE(m.canKeepSelected());
    m.setCheckedMade({MadeHand::topPair});
    ASSERT_TRUE(m.canKeepSelected());
    m.keepSelected();
    const HandRange& kept = m.selectedPlayer().range;
    const std::vector<CardId> board = cards("Ks7d2c");
    int count = 0;
    for (int k = 0; k < Combos::count; ++k) {
        if (kept.weights[static_cast<size_t>(k)] == 0) continue;
        ++count;
        const auto pair = Combos::cards[static_cast<size_t>(k)];
        EXPECT_EQ(BoardHits::classify(pair.low, pair.high, board).made, MadeHand::topPair) << Combos::name(k);
    }
    // An empty range would pass the loop above without a single check.
    EXPECT_GT(count, 0);
    EXPECT_TRUE(m.checkedMade().empty());
    EXPECT_TRUE(m.selectedPlayer().undo);
}
