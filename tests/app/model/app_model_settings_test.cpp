/*
 * Checks what the model reads from its settings, what it writes back, and which signals it sends
 * while players and fields change. Stored values are put in before open(), because the model reads
 * them as it is built; opening again over the same settings stands for a restart. The later tests
 * cover player positions, names and selection, which have to agree whenever a signal goes out.
 */
#include <QSignalSpy>
#include <QStringList>

#include "core/range_text.hpp"
#include "model_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// Copies the texts in player order, so a whole line-up is compared at once and the copy can
// outlive the model.
std::vector<std::string> texts(const AppModel& m) {
    std::vector<std::string> out;
    for (const auto& p : m.players()) out.push_back(p.text);
    return out;
}

std::vector<std::string> names(const AppModel& m) {
    std::vector<std::string> out;
    for (const auto& p : m.players()) out.push_back(p.name);
    return out;
}

}  // namespace

TEST_F(ModelTest, FirstStartGivesTheDefaults) {
    AppModel& m = open();
    EXPECT_EQ(names(m), (std::vector<std::string>{"Player 1", "Player 2"}));
    EXPECT_EQ(texts(m), (std::vector<std::string>{"JJ+,AK", "77+,ATs+,AJo+,KQs"}));
    EXPECT_EQ(m.selected(), 0);
    EXPECT_TRUE(m.board().empty());
    EXPECT_TRUE(m.autoCalculate());
    EXPECT_EQ(m.brush(), 1.0);
    EXPECT_EQ(m.bandFrom(), 0);
    EXPECT_EQ(m.bandTo(), 15);
    EXPECT_EQ(m.sideTab(), SideTab::library);
    EXPECT_EQ(m.groupMode(), GroupMode::add);
    EXPECT_EQ(m.groupKind(), KindFilter::both);
    // A calculation is queued at once, and runs only when the event loop takes it up.
    EXPECT_EQ(scheduler->delays, std::vector<int>{0});
    EXPECT_TRUE(jobs->empty());
    scheduler->advance(0);
    ASSERT_EQ(jobs->size(), 1u);
    EXPECT_TRUE(m.running());
}

// Each stored key is judged by itself; anything refused leaves the default.
TEST_F(ModelTest, StoredSettingsAreReadKeyByKey) {
    struct Case {
        const char* key;
        QVariant value;
        std::function<void(const AppModel&)> check;
    };
    // A range list needs two to six entries or it is dropped whole. A selected number outside the
    // players is clamped, so 9 becomes 1 with two players, while text that is no number gives the
    // default. A brush must be one of the offered steps, so 0.3 falls back to 1.0. Numbers and
    // flags also appear as text, since an INI file hands them back that way. Tab names are
    // case-sensitive; cards are not.
    const std::vector<Case> cases = {
        {"ranges", QStringList{"AA"}, [](const AppModel& m) { EXPECT_EQ(texts(m)[0], "JJ+,AK"); }},
        {"ranges", QStringList{"AA", "KK", "QQ", "JJ", "TT", "99", "88"},
         [](const AppModel& m) { EXPECT_EQ(m.players().size(), 2u); }},
        {"ranges", QStringList{"AA", "bad text", "KK"},
         [](const AppModel& m) {
             // One unreadable entry costs only its own range: the player stays, empty, so the
             // ranges after it keep their positions.
             EXPECT_EQ(names(m), (std::vector<std::string>{"Player 1", "Player 2", "Player 3"}));
             EXPECT_EQ(texts(m), (std::vector<std::string>{"AA", "", "KK"}));
         }},
        {"ranges", QString("AA"), [](const AppModel& m) { EXPECT_EQ(m.players().size(), 2u); }},
        {"selected", 9, [](const AppModel& m) { EXPECT_EQ(m.selected(), 1); }},
        {"selected", -4, [](const AppModel& m) { EXPECT_EQ(m.selected(), 0); }},
        {"selected", QString("1x"), [](const AppModel& m) { EXPECT_EQ(m.selected(), 0); }},
        {"brush", 0.3, [](const AppModel& m) { EXPECT_EQ(m.brush(), 1.0); }},
        {"brush", 0, [](const AppModel& m) { EXPECT_EQ(m.brush(), 1.0); }},
        {"brush", 0.75, [](const AppModel& m) { EXPECT_EQ(m.brush(), 0.75); }},
        {"brush", QString("0.5"), [](const AppModel& m) { EXPECT_EQ(m.brush(), 0.5); }},
        {"brush", QString("half"), [](const AppModel& m) { EXPECT_EQ(m.brush(), 1.0); }},
        {"sideTab", QString("Hits"), [](const AppModel& m) { EXPECT_EQ(m.sideTab(), SideTab::library); }},
        {"sideTab", QString("hits"), [](const AppModel& m) { EXPECT_EQ(m.sideTab(), SideTab::hits); }},
        {"board", QString("AhAh"), [](const AppModel& m) { EXPECT_TRUE(m.board().empty()); }},
        {"board", QString("AhKd7c2s9h3d"), [](const AppModel& m) { EXPECT_TRUE(m.board().empty()); }},
        {"board", QString("ah kd 7C"),
         [](const AppModel& m) {
             // A card's number is its rank times 4 plus its suit, with 2 as rank 0 and clubs,
             // diamonds, hearts, spades as 0 to 3: Ah is 12 * 4 + 2 = 50, Kd is 11 * 4 + 1 = 45,
             // 7c is 5 * 4 + 0 = 20.
             EXPECT_EQ(m.board(), (std::vector<CardId>{50, 45, 20}));
             EXPECT_EQ(m.boardText(), "AhKd7c");
         }},
        {"autoCalculate", false, [](const AppModel& m) { EXPECT_FALSE(m.autoCalculate()); }},
        {"autoCalculate", QString("false"), [](const AppModel& m) { EXPECT_FALSE(m.autoCalculate()); }},
        {"autoCalculate", QString("no"), [](const AppModel& m) { EXPECT_TRUE(m.autoCalculate()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.toString().toStdString());
        // The old model goes first, so it cannot write anything between the clearing and the next
        // open().
        model.reset();
        settings->clear();
        settings->setValue(c.key, c.value);
        c.check(open());
    }
}

TEST_F(ModelTest, ObsoleteModeKeyIsRemoved) {
    settings->setValue("mode", "exact");
    open();
    EXPECT_FALSE(settings->contains("mode"));
}

TEST_F(ModelTest, SettingsSurviveARestart) {
    AppModel& m = open();
    m.addPlayer();
    m.setSelected(1);
    m.editText("QQ+,AK");
    m.setBoardText("ah kd 7c");
    m.applyBoardText();
    m.setBrush(0.5);
    m.setSideTab(SideTab::groups);
    m.setAutoCalculate(false);
    m.autoChanged();
    // Taken as a copy, because the first model must not be read once open() has made the next one.
    const auto before = texts(m);

    AppModel& again = open();
    EXPECT_EQ(again.players().size(), 3u);
    EXPECT_EQ(texts(again)[1], "QQ+,AK");
    EXPECT_EQ(texts(again), before);
    EXPECT_EQ(again.selected(), 1);
    EXPECT_EQ(again.boardText(), "AhKd7c");
    EXPECT_EQ(again.brush(), 0.5);
    EXPECT_EQ(again.sideTab(), SideTab::groups);
    EXPECT_FALSE(again.autoCalculate());
}

// German writes a decimal comma. A conversion that followed the locale would store "0,75", which
// would not read back as 0.75.
TEST_F(ModelTest, StoredNumbersIgnoreTheLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    AppModel& m = open();
    m.setBrush(0.75);
    m.save();
    settings->sync();
    EXPECT_EQ(settings->value("brush").toString(), "0.75");
    EXPECT_EQ(open().brush(), 0.75);
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT, which lets a failure still reach this line.
    std::setlocale(LC_ALL, "C");
}

TEST_F(ModelTest, AddingAndRemovingPlayers) {
    AppModel& m = open();
    for (int i = 0; i < 3; ++i) m.addPlayer();
    ASSERT_EQ(m.players().size(), 5u);
    m.addPlayer();
    EXPECT_EQ(m.players().back().name, "Player 6");
    EXPECT_EQ(m.players().back().text, "random");
    EXPECT_EQ(m.selected(), 5);
    settings->setValue("probe", 1);
    m.addPlayer();  // six already: nothing at all, not even a save
    EXPECT_EQ(m.players().size(), 6u);
    EXPECT_TRUE(settings->contains("probe"));
    EXPECT_EQ(settings->value("ranges").toStringList().size(), 6);

    // `former`: the position, before the removal, of the player that ends selected.
    struct Case { int count, selected, remove; std::vector<std::string> names; int expectSelected, former; };
    // Removing an earlier player moves the selection down by one, so the same player stays
    // selected. Removing the selected player picks the one before it, or the new first player when
    // it was at 0. Two players are the minimum, so the last case is refused.
    const Case cases[] = {
        {3, 2, 1, {"Player 1", "Player 2"}, 1, 2},
        {3, 0, 0, {"Player 1", "Player 2"}, 0, 1},
        {4, 2, 2, {"Player 1", "Player 2", "Player 3"}, 1, 1},
        {4, 1, 3, {"Player 1", "Player 2", "Player 3"}, 1, 1},
        {2, 1, 0, {"Player 1", "Player 2"}, 1, 1},  // two players: nothing changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remove);
        settings->clear();
        AppModel& n = open();
        while (static_cast<int>(n.players().size()) < c.count) n.addPlayer();
        // Has to follow the loop, since addPlayer() selects the player it adds.
        n.setSelected(c.selected);
        // Names are renumbered after a removal, so only the id can tell which player ended up
        // selected. It is read before the positions shift.
        const QUuid formerId = n.players()[static_cast<size_t>(c.former)].id;
        n.removePlayer(c.remove);
        EXPECT_EQ(names(n), c.names);
        EXPECT_EQ(n.selected(), c.expectSelected);
        EXPECT_EQ(n.selectedPlayer().id, formerId);
    }
}

// Views read the model inside its signals: they never see half an operation.
TEST_F(ModelTest, SignalsComeAfterTheOperation) {
    AppModel& m = open();
    m.addPlayer();
    m.addPlayer();
    m.setSelected(3);
    bool consistent = true;
    QObject::connect(&m, &AppModel::playersChanged, [&] {
        // Four players with the last one selected is the telling case: had the signal gone out
        // before the selection moved, this would compare 3 < 3 and fail.
        consistent = consistent && m.selected() < static_cast<int>(m.players().size());
    });
    m.removePlayer(3);
    EXPECT_TRUE(consistent);
    EXPECT_EQ(m.selected(), 2);
}

// Writing the value a field already has sends no signal. The spies are created after open(), so
// nothing from the start-up is counted.
TEST_F(ModelTest, ObservedFieldsNotifyOnlyOnChange) {
    AppModel& m = open();
    QSignalSpy selected(&m, &AppModel::selectedChanged);
    QSignalSpy brush(&m, &AppModel::brushChanged);
    QSignalSpy players(&m, &AppModel::playersChanged);
    m.setSelected(0);
    m.setBrush(1.0);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(brush.count(), 0);
    m.setBrush(0.5);
    EXPECT_EQ(brush.count(), 1);
    m.setSource(SavedRange("p", "n", {}, HandRange::empty(), std::nullopt, RangeOrigin::mine, false));
    EXPECT_EQ(players.count(), 1);
}

// The edited mark comes from comparing the current weights with the source, not from a flag, so
// undoing the edit removes it. clearRange() drops the source itself, and with it the label.
TEST_F(ModelTest, SourceLabelFollowsTheWeights) {
    AppModel& m = open();
    auto saved = RangeText::parse("QQ+");
    ASSERT_TRUE(saved.ok());
    m.loadSaved(SavedRange("My pack", "BTN open", {}, *saved, std::nullopt, RangeOrigin::mine, false));
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), "BTN open \u00B7 yours");
    // loadSaved() leaves a snapshot of the range before the load. Without a new one here, undo()
    // would go back past the loaded range and the label would still say edited.
    m.beginEdit();
    m.setCell(1, true);
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), "BTN open \u00B7 yours \u00B7 edited");
    m.undo();
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), "BTN open \u00B7 yours");
    m.loadSaved(SavedRange("8max-100bb", "BTN open", {}, *saved, std::nullopt, RangeOrigin::starter, false));
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), "BTN open \u00B7 starter");
    m.clearRange();
    EXPECT_EQ(m.selectedPlayer().sourceLabel(), std::nullopt);
}
