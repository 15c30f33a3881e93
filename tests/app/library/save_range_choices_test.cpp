// The save sheet's choices without its form: prefill, the rule that keeps hero and
// villain valid, the names a save writes, and the save.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/library/save_range_choices.hpp"
#include "library/library_fixtures.hpp"
#include "library/range_library.hpp"
#include "library/starter_packs.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;
namespace fs = std::filesystem;

namespace {

// Choosing a pack and choosing to make a new one go through the same string: pack() and setPack()
// take either a pack's name or one of these two values. This one means a new pack based on the
// starter 8max-100bb, so a test that sees it in pack() has no target file yet; targetPack() gives
// that.
const std::string link8 = SaveRangeChoices::linkValue("8max-100bb");
const std::string newEmpty(SaveRangeChoices::newPackValue);

// Both arguments are taken by value and moved in, and the request's other fields keep their
// defaults. A default SaveRequest, with neither spot nor pack, leaves prefill to look at the
// player's source and then at the store.
SaveRequest spotRequest(Spot spot, std::string fromPack) {
    SaveRequest r;
    r.spot = std::move(spot);
    r.fromPack = std::move(fromPack);
    return r;
}

class SaveChoicesTest : public LibraryTest {
protected:
    // Prefill reads the model and the store when it runs, so a test sets the range, the source and
    // the current pack first and calls this afterwards; a later change needs a new call.
    SaveRangeChoices prefilled(SaveRequest request = {}) {
        SaveRangeChoices c(*model, std::move(request));
        c.prefill();
        return c;
    }
};

}  // namespace

TEST_F(SaveChoicesTest, PrefillOnTheStarterPackProposesANewPackBasedOnIt) {
    // It has no "based on" line, so prefill does not pick it as a pack of the starter's. It only
    // occupies the name, which is compared without regard to case, and so the proposal moves on to
    // "mine 2".
    writePack("8MAX-100BB MINE", "Limp: 22+\n");  // takes the name " mine" in another case
    open();
    const auto c = prefilled(spotRequest({SpotAction::call, "BB", "BTN"}, "8max-100bb"));
    EXPECT_EQ(c.pack(), link8);
    EXPECT_EQ(c.linkStarter(), "8max-100bb");
    EXPECT_TRUE(c.makesNewPack());
    EXPECT_EQ(c.newPack(), "8max-100bb mine 2");
    EXPECT_TRUE(c.isSpot());
    EXPECT_EQ(c.action(), SpotAction::call);
    // Hero and villain are indexes into the pack's positions in table order: here UTG is 0, BTN 5,
    // SB 6 and BB 7.
    EXPECT_EQ(c.hero(), 7);
    EXPECT_EQ(c.villain(), 5);
    EXPECT_EQ(c.finalName(), "BB call vs BTN");
    EXPECT_EQ(c.targetPack(), "8max-100bb mine 2");
    EXPECT_FALSE(c.nameTaken());
    EXPECT_EQ(c.location(), "Saved as: BB call vs BTN  \u00B7  in 8max-100bb mine 2.txt");
    EXPECT_EQ(c.linkNote(), "The starter pack 8max-100bb does not change. The new pack shows its ranges, with yours in "
                            "their place.");
    // The starter's range of that name would give way to the user's.
    ASSERT_TRUE(c.existing().has_value());
    EXPECT_EQ(c.existing()->origin(), RangeOrigin::starter);
    EXPECT_EQ(c.saveButtonText(), "Save");
    // The flag of the pair is false here, where a starter range gives way and can be had back, and
    // true where a save replaces a range of the user's own.
    EXPECT_EQ(c.existingNote(), (std::pair<std::string, bool>{"Your version takes the place of the starter range BB call "
                                                               "vs BTN. Right-click it, then Back to starter, to undo.",
                                                               false}));
}

TEST_F(SaveChoicesTest, PrefillTakesTheFirstSourceThatApplies) {
    // B is written before A, so that finding A below shows the first by name, not by time of
    // writing.
    writePack("B", "based on: 8max-100bb\n");
    writePack("A", "based on: 8max-100bb\n");
    writePack("Free", "Limp [read, BTN]: 22+\nCO open: AA\n");
    open();
    // This page action must lose to a request's spot and to a spot range's own action; it counts
    // only in the last block, where the player has no source.
    store().setAction(SpotAction::threeBet);
    const RangePack* free = pack("Free");
    ASSERT_NE(free, nullptr);

    {  // a starter pack with user packs based on it: the first of them
        const auto c = prefilled(spotRequest({SpotAction::open, "BTN", std::nullopt}, "8max-100bb"));
        EXPECT_EQ(c.pack(), "A");
        EXPECT_FALSE(c.makesNewPack());
        EXPECT_EQ(c.finalName(), "BTN open");
    }
    {  // a player loaded from a free range: its pack, Other, its name and tags
        model->loadSaved(*free->rangeNamed("Limp"));
        const auto c = prefilled();
        EXPECT_EQ(c.pack(), "Free");
        EXPECT_FALSE(c.isSpot());
        EXPECT_EQ(c.name(), "Limp");
        EXPECT_EQ(c.tags(), "read, BTN");
        EXPECT_EQ(c.finalName(), "Limp");
        EXPECT_EQ(c.saveButtonText(), "Replace");
        EXPECT_EQ(c.existingNote(), (std::pair<std::string, bool>{"This replaces your saved range Limp.", true}));
        // A request with a spot wins over the source.
        const auto fromCell = prefilled(spotRequest({SpotAction::call, "BB", "SB"}, "Free"));
        EXPECT_TRUE(fromCell.isSpot());
        EXPECT_EQ(fromCell.finalName(), "BB call vs SB");
        EXPECT_EQ(fromCell.tags(), "");
    }
    {  // a player loaded from a spot range of the starter pack
        // The request names no pack, so the starter pack of the source leads to A, the first user
        // pack based on it. The action comes from the range's name, not from the store's 3-bet
        // page.
        model->loadSaved(*StarterPacks::all().front().rangeNamed("CO call vs BTN 3-bet"));
        const auto c = prefilled();
        EXPECT_EQ(c.pack(), "A");
        EXPECT_EQ(c.action(), SpotAction::vsThreeBet);
        EXPECT_EQ(c.finalName(), "CO call vs BTN 3-bet");
    }
    {  // no source: the current pack, and the current page's action
        model->fillRange();  // clears the source
        store().setPackName("Free");
        const auto c = prefilled();
        EXPECT_EQ(c.pack(), "Free");
        EXPECT_EQ(c.action(), SpotAction::threeBet);
        EXPECT_TRUE(c.isSpot());
        // A current pack name that no pack carries is never offered.
        store().setPackName("Gone");
        const auto gone = prefilled();
        EXPECT_EQ(gone.pack(), "A");
        EXPECT_EQ(gone.userPackNames(), (std::vector<std::string>{"A", "B", "Free"}));
    }
}

TEST_F(SaveChoicesTest, WithoutUserPacksTheLinkOfTheFirstStarterPack) {
    open();
    store().setPackName("Gone");
    const auto c = prefilled();
    EXPECT_EQ(c.pack(), link8);
    EXPECT_EQ(c.newPack(), "8max-100bb mine");
    EXPECT_TRUE(c.userPackNames().empty());
}

TEST_F(SaveChoicesTest, FixChoicesKeepsHeroAndVillainValid) {
    writePack("Mine", "BTN open: AA\n");
    writePack("Two", "positions: BTN, BB\n");
    open();
    auto c = prefilled(spotRequest({SpotAction::call, "BB", "BTN"}, "Mine"));
    ASSERT_EQ(c.finalName(), "BB call vs BTN");
    // Facing a 3-bet, the hero opened and the villain acts later. BB (7) has nobody after it, so
    // the hero falls back to the first valid index, 0, while BTN (5) is still after it and stays.
    c.setAction(SpotAction::vsThreeBet);
    EXPECT_EQ(c.hero(), 0);
    EXPECT_EQ(c.villain(), 5);
    EXPECT_EQ(c.finalName(), "UTG call vs BTN 3-bet");

    EXPECT_EQ(c.villainLabel(), "3-bettor");
    c.setAction(SpotAction::open);
    // The last position, BB, cannot open, and an open has no villain.
    EXPECT_EQ(c.heroChoices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(c.villainChoices().empty());
    c.setAction(SpotAction::call);
    // A call needs an opener before the hero, so UTG (0) drops out. The hero moves to 1, which
    // leaves 0 as the one possible villain.
    EXPECT_EQ(c.heroChoices(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(c.hero(), 1);
    EXPECT_EQ(c.villainChoices(), (std::vector<int>{0}));
    EXPECT_EQ(c.villainLabel(), "Opener");
    c.setHero(6);
    EXPECT_EQ(c.villain(), 0);  // still before the hero
    EXPECT_EQ(c.finalName(), "SB call vs UTG");

    // A pack of two positions: one hero and one villain for every action.
    c.setPack("Two");
    // The indexes now count in the new pack's list, BTN 0 and BB 1. The action is still a call, so
    // the hero must be the later of the two.
    EXPECT_EQ(c.hero(), 1);
    EXPECT_EQ(c.villain(), 0);
    EXPECT_EQ(c.finalName(), "BB call vs BTN");
    for (SpotAction a : {SpotAction::open, SpotAction::threeBet, SpotAction::vsThreeBet}) {
        c.setAction(a);
        EXPECT_EQ(c.heroChoices().size(), 1u);
        EXPECT_EQ(c.villainChoices().size(), a == SpotAction::open ? 0u : 1u);
    }
    // The loop ends on the action against a 3-bet, which turns the pair round: BTN opened and BB
    // 3-bets.
    EXPECT_EQ(c.finalName(), "BTN call vs BB 3-bet");
}

TEST_F(SaveChoicesTest, NewPackNamesAndRangeNames) {
    writePack("Mine", "BTN open: AA\n");
    open();
    auto c = prefilled(spotRequest({SpotAction::open, "BTN", std::nullopt}, "Mine"));
    ASSERT_EQ(c.pack(), "Mine");
    c.setPack(newEmpty);
    EXPECT_TRUE(c.makesNewPack());
    EXPECT_EQ(c.newPack(), "");  // a new empty pack is not named for the user
    // The placeholder is only a hint: it does not count as a name, so the location shows "…" and
    // saving stays off.
    EXPECT_EQ(c.newPackPlaceholder(), "6max-100bb");
    EXPECT_EQ(c.location(), "Saved as: BTN open  \u00B7  in \u2026.txt");
    EXPECT_FALSE(c.canSave());
    EXPECT_FALSE(c.existing().has_value());

    c.setNewPack("mINE");
    EXPECT_TRUE(c.nameTaken());
    EXPECT_EQ(c.takenNote(), "A pack named mINE exists. Choose another name, or pick that pack above.");
    EXPECT_FALSE(c.canSave());
    // Cleaning drops the slash, the colon, the outer spaces and the final dot for targetPack(),
    // while newPack() keeps the text as typed, as the check after the next change of pack shows.
    c.setNewPack(" My/Pack: 2. ");
    EXPECT_EQ(c.targetPack(), "MyPack 2");
    EXPECT_FALSE(c.nameTaken());
    EXPECT_TRUE(c.canSave());

    // A link choice keeps a typed name; an empty one is filled.
    c.setPack(link8);
    EXPECT_EQ(c.newPack(), " My/Pack: 2. ");
    c.setNewPack("");
    c.setPack(newEmpty);
    c.setPack(link8);
    EXPECT_EQ(c.newPack(), "8max-100bb mine");
    EXPECT_EQ(c.newPackPlaceholder(), "8max-100bb mine");

    c.setIsSpot(false);
    // Each of these characters is dropped from a range name, so nothing is left and the location
    // line asks for one.
    c.setName(":#[]");
    EXPECT_EQ(c.finalName(), "");
    EXPECT_EQ(c.location(), "Give the range a name.");
    EXPECT_FALSE(c.canSave());
    c.setName("  Nit  3-bet [x] ");
    EXPECT_EQ(c.finalName(), "Nit 3-bet x");

    // The text is split at commas, each piece is trimmed, of a no-break space too, and blank
    // pieces are dropped: six pieces leave three tags. Duplicates stay, as the next case shows.
    c.setTags(" read ,, BTN ,\t, x\u00A0,  ");
    EXPECT_EQ(c.tagList(), (std::vector<std::string>{"read", "BTN", "x"}));
    c.setTags("a,a");
    EXPECT_EQ(c.tagList(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(SaveChoicesTest, TitleAndSummaryOfThePlayersRange) {
    open();
    // Percentages are of the 1,326 starting combinations: 3 / 1,326 is 0.23%, shown as 0.2%. A
    // weight of 50 counts KsKh as half, so two combinations make 1.5.
    const std::pair<const char*, const char*> cases[] = {
        {"AsAh,KsKh,QsQh", "3 combos \u00B7 0.2%"},
        {"AsAh,KsKh@50", "1.5 combos \u00B7 0.1%"},
        {"random", "1,326 combos \u00B7 100.0%"},
    };
    for (const auto& [range, summary] : cases) {
        setRange(*model, range);
        EXPECT_EQ(prefilled().summary(), summary) << range;
    }
    EXPECT_EQ(prefilled().title(), "Save the range of Player 1");
}

TEST_F(SaveChoicesTest, NothingToSaveWithoutAWeight) {
    open();
    resetRange(*model, "");
    // Spot and pack are both given, so the empty range is what keeps the save off.
    const auto c = prefilled(spotRequest({SpotAction::open, "BTN", std::nullopt}, "8max-100bb"));
    EXPECT_FALSE(c.hasWeight());
    EXPECT_FALSE(c.canSave());
}

TEST_F(SaveChoicesTest, SavingMakesTheWrittenRangeTheSource) {
    open();
    setRange(*model, "QQ+");
    auto c = prefilled(spotRequest({SpotAction::call, "BB", "BTN"}, "8max-100bb"));
    c.setTags("read");
    ASSERT_TRUE(c.canSave());
    EXPECT_TRUE(c.save());
    EXPECT_EQ(readPack("8max-100bb mine"),
              std::string(RangeLibrary::header) + "based on: 8max-100bb\nBB call vs BTN [read]: QQ+\n");
    ASSERT_TRUE(model->selectedPlayer().source.has_value());
    // The id is the pack's name, a slash and the range's name. The starter pack has a range of the
    // same name, hence replacesStarter().
    EXPECT_EQ(model->selectedPlayer().source->id(), "8max-100bb mine/BB call vs BTN");
    EXPECT_TRUE(model->selectedPlayer().source->replacesStarter());
    // The save also takes the store to the pack and the action it wrote, so the Library's page
    // follows the new range.
    EXPECT_EQ(store().packName(), "8max-100bb mine");
    EXPECT_EQ(store().action(), SpotAction::call);
}

// A write that fails never makes the older saved range the player's source.
TEST_F(SaveChoicesTest, AFailedSaveLeavesTheSourceAlone) {
    writePack("Mine", "BB call vs BTN: AA\n");
    open();
    setRange(*model, "QQ+");
    const auto before = model->selectedPlayer().source;
    auto c = prefilled(spotRequest({SpotAction::call, "BB", "BTN"}, "Mine"));
    ASSERT_EQ(c.saveButtonText(), "Replace");
    fs::permissions(packPath("Mine"), fs::perms::owner_read);
    // The folder loses its write permission as well, so that a save cannot get round the read-only
    // file by putting a new one in its place. The execute bit stays, since without it no file
    // inside could be reached.
    fs::permissions((dir.path() + "/packs").toStdString(), fs::perms::owner_read | fs::perms::owner_exec);
    // Starts as true, so that the check below passes only if save() itself returned false.
    bool wrote = true;
    {
        fixtures::PermissionsObeyed obeyed;
        wrote = c.save();
    }
    // Restored before any check and with no ASSERT since the change, as an early return would
    // leave a folder whose files cannot be removed.
    fs::permissions((dir.path() + "/packs").toStdString(), fs::perms::owner_all);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(store().error(), "Could not save: Permission denied");
    EXPECT_EQ(readPack("Mine"), "BB call vs BTN: AA\n");
    EXPECT_EQ(model->selectedPlayer().source.has_value(), before.has_value());
}
