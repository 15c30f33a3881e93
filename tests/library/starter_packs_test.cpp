/*
 * Pins down the built-in starter text, the pack read from it, and how a user's pack is merged over
 * that pack. The text is first checked line by line, then as parsed ranges, where each spot of the
 * eight seats must occur once and the rest are free ranges. The merge tests parse a user text and
 * lay it over the starter pack: ranges with a matching name take the starter's place and index,
 * and the others follow at the end. Several checks use fixed indexes, so reordering the starter
 * text breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "library/range_library.hpp"
#include "library/starter_packs.hpp"
#include "library_fixtures.hpp"

using namespace brindmoor;
using fixtures::parsed;

namespace {

// Splits at each newline and keeps empty lines. A closing newline would add one more empty line,
// and empty text gives a single empty line. For the last piece end is npos, so end - start is a
// huge count, which substr cuts to what is left.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The reference stays valid between calls because all() hands out the same object each time. at(0)
// throws if there is no pack, where [0] would be undefined.
const RangePack& starter() { return StarterPacks::all().at(0); }

TEST(StarterPacks, TheStarterTextHasItsFixedShape) {
    const auto lines = linesOf(StarterPacks::starterText);
    // Four comment lines and three empty ones leave 101 - 7 = 94 lines, the number of ranges the
    // next test expects.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_FALSE(StarterPacks::starterText.ends_with("\n"));
    EXPECT_EQ(lines[0], "# Open: the first raise. SB opens raise-or-fold.");
    EXPECT_EQ(lines[9], "# Facing an open: 3-bet or call. SB plays 3-bet or fold, so its call ranges are none.");
    EXPECT_EQ(lines[67], "# Facing a 3-bet after an open: the calls. The 4-bets are free ranges at the end.");
    EXPECT_EQ(lines[97], "# Free ranges: not spots of the matrix. They are on the Other page.");
    // The message adds one so that it shows the line number an editor would.
    for (size_t empty : {8, 66, 96}) EXPECT_EQ(lines[empty], "") << empty + 1;

    const std::vector<std::string> quoted = {
        "UTG open: 55+,A2s+,KTs+,QTs+,JTs,T9s,AJo+,KQo",
        "SB open: 22+,A2s+,K2s+,Q4s+,J6s+,T6s+,96s+,85s+,75s+,64s+,54s,A2o+,K8o+,Q9o+,J9o+,T9o",
        "BTN 3-bet vs UTG: QQ+,AKs,AKo,A5s-A4s@50,KQs@25",
        "SB call vs UTG: none",
        "UTG call vs UTG1 3-bet: QQ@50,JJ-99,AKo@50,AQs,AJs@50,KQs@50",
        "4-bet vs a 3-bet [4-bet]: KK+,QQ@50,AKs,AKo@50,A5s@50",
        "Squeeze vs an open and a call [squeeze, 3-bet]: QQ+,AKs,AKo,AQs@50,A5s@50",
        "Call a 4-bet [4-bet]: QQ,AKs,AKo@50",
    };
    // These lines must be there character for character; just four of them are also tied to a
    // position below.
    for (const auto& line : quoted) EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    EXPECT_EQ(lines[1], quoted[0]);
    EXPECT_EQ(lines[7], quoted[1]);
    EXPECT_EQ(lines[98], quoted[5]);
    EXPECT_EQ(lines[100], quoted[7]);
}

TEST(StarterPacks, TheStarterPackReadsWithoutErrors) {
    ASSERT_EQ(StarterPacks::all().size(), 1u);
    const RangePack& pack = starter();
    EXPECT_EQ(pack.name, "8max-100bb");
    EXPECT_EQ(pack.ranges.size(), 94u);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(pack.errors.empty()) << pack.errors.front();
    EXPECT_EQ(pack.positions, RangeLibrary::defaultPositions());
    EXPECT_EQ(pack.basedOn, std::nullopt);
    for (const auto& r : pack.ranges) {
        EXPECT_EQ(r.pack(), "8max-100bb");
        EXPECT_EQ(r.id(), "8max-100bb/" + r.name());
        EXPECT_EQ(r.origin(), RangeOrigin::starter);
        EXPECT_FALSE(r.replacesStarter());
    }
    // Equal addresses show that the packs are not built anew for each call, which pointers from
    // rangeAt() and pack() depend on.
    EXPECT_EQ(&StarterPacks::all(), &StarterPacks::all());
}

TEST(StarterPacks, EverySpotOfEightSeatsIsThereOnce) {
    const RangePack& pack = starter();
    const auto& seats = pack.positions;
    std::vector<Spot> spots;
    for (size_t h = 0; h < seats.size(); ++h) {
        if (h + 1 < seats.size()) spots.push_back({SpotAction::open, seats[h], std::nullopt});
        for (size_t v = 0; v < seats.size(); ++v) {
            if (v < h) spots.push_back({SpotAction::call, seats[h], seats[v]});
            if (v < h) spots.push_back({SpotAction::threeBet, seats[h], seats[v]});
            if (v > h) spots.push_back({SpotAction::vsThreeBet, seats[h], seats[v]});
        }
    }
    // 7 opens plus 28 each of calls, 3-bets and answers to a 3-bet.
    ASSERT_EQ(spots.size(), 91u);
    for (const auto& spot : spots) {
        // rangeAt() returns one range and would hide a second with the same spot, so the ranges
        // are counted as well.
        const auto count = std::count_if(pack.ranges.begin(), pack.ranges.end(),
                                         [&](const SavedRange& r) { return r.spot() == spot; });
        EXPECT_EQ(count, 1) << spot.name();
        const SavedRange* found = pack.rangeAt(spot);
        ASSERT_NE(found, nullptr) << spot.name();
        EXPECT_EQ(found->name(), spot.name());
    }

    // 94 ranges less 91 spots leave three. Their names start with no position, so they have no
    // spot, and the bracketed tags are not part of the name.
    const auto others = pack.others();
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[0].name(), "4-bet vs a 3-bet");
    EXPECT_EQ(others[0].tags(), std::vector<std::string>{"4-bet"});
    EXPECT_EQ(others[1].name(), "Squeeze vs an open and a call");
    EXPECT_EQ(others[1].tags(), (std::vector<std::string>{"squeeze", "3-bet"}));
    EXPECT_EQ(others[2].name(), "Call a 4-bet");
    EXPECT_EQ(others[2].range(), parsed("QQ,AKs,AKo@50"));
}

TEST(StarterPacks, RangesKeepTheirConventions) {
    const RangePack& pack = starter();
    // These are the six seats before SB. The word none reads as an empty range, so the spot exists
    // and rangeAt() finds it, but nothing is in it.
    for (const char* opener : {"UTG", "UTG1", "LJ", "HJ", "CO", "BTN"}) {
        const SavedRange* call = pack.rangeAt({SpotAction::call, "SB", opener});
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->range(), HandRange{}) << opener;
    }
    const SavedRange* bbVsSb = pack.rangeAt({SpotAction::call, "BB", "SB"});
    ASSERT_NE(bbVsSb, nullptr);
    EXPECT_NE(bbVsSb->range(), HandRange{});

    for (const auto& r : pack.ranges) {
        // Only a call may be empty, as SB's are; an open, a 3-bet or an answer to a 3-bet must
        // hold something.
        if (r.spot() && r.spot()->action != SpotAction::call) {
            EXPECT_NE(r.range(), HandRange{}) << r.name();
        }
        // Quarters have an exact binary form, so comparing doubles with == is reliable here.
        for (double w : r.range().weights)
            EXPECT_TRUE(w == 0 || w == 0.25 || w == 0.5 || w == 0.75 || w == 1) << r.name() << " " << w;
    }
}

TEST(StarterPacks, PackNamedIsExact) {
    ASSERT_NE(StarterPacks::pack("8max-100bb"), nullptr);
    EXPECT_EQ(StarterPacks::pack("8max-100bb"), &starter());
    // Unlike range names, pack names are matched with their case and spaces.
    EXPECT_EQ(StarterPacks::pack("8MAX-100BB"), nullptr);
    EXPECT_EQ(StarterPacks::pack("8max-100bb "), nullptr);
    EXPECT_EQ(StarterPacks::pack(""), nullptr);
}

TEST(RangeLibraryMerge, PutsTheUsersRangesInTheStartersPlaces) {
    const RangePack mine = RangeLibrary::parse("My 100bb",
                                               "based on: 8max-100bb\n"
                                               "positions: BTN, BB\n"
                                               "btn open: 22+,A2s+\n"
                                               "Limp BTN: 22+\n"
                                               "BTN open: AA\n"
                                               "CO open: KK\n",
                                               RangeOrigin::mine);
    ASSERT_EQ(mine.errors, std::vector<std::string>{"Line 5: the name BTN open is there two times."});
    const RangePack merged = RangeLibrary::merge(starter(), mine);

    EXPECT_EQ(merged.name, "My 100bb");
    EXPECT_EQ(merged.positions, RangeLibrary::defaultPositions());
    EXPECT_EQ(merged.basedOn, "8max-100bb");
    EXPECT_EQ(merged.errors, mine.errors);
    // Two user ranges replace starter ranges and one is added: 94 + 1.
    ASSERT_EQ(merged.ranges.size(), 95u);

    // The starter's opens come first in seat order, so CO is at 4 and BTN at 5. The replacement
    // keeps the user's spelling in its name and id.
    const SavedRange& replaced = merged.ranges[5];
    EXPECT_EQ(replaced.name(), "btn open");
    EXPECT_EQ(replaced.id(), "My 100bb/btn open");
    EXPECT_EQ(replaced.origin(), RangeOrigin::mine);
    EXPECT_TRUE(replaced.replacesStarter());
    EXPECT_EQ(replaced.spot(), (Spot{SpotAction::open, "BTN", std::nullopt}));
    EXPECT_EQ(replaced.range(), parsed("22+,A2s+"));

    const SavedRange& limp = merged.ranges[94];
    EXPECT_EQ(limp.name(), "Limp BTN");
    EXPECT_EQ(limp.origin(), RangeOrigin::mine);
    EXPECT_FALSE(limp.replacesStarter());
    EXPECT_EQ(limp.spot(), std::nullopt);

    // Recognised against the starter's eight seats, not the file's two.
    ASSERT_EQ(mine.ranges.at(2).name(), "CO open");
    // The file lists just BTN and BB, so CO open has no spot until the merge reads its name
    // against the starter's positions.
    EXPECT_EQ(mine.ranges[2].spot(), std::nullopt);
    const SavedRange& coOpen = merged.ranges[4];
    EXPECT_EQ(coOpen.name(), "CO open");
    EXPECT_EQ(coOpen.spot(), (Spot{SpotAction::open, "CO", std::nullopt}));
    EXPECT_TRUE(coOpen.replacesStarter());
    EXPECT_EQ(coOpen.range(), parsed("KK"));

    for (size_t i = 0; i < 94; ++i) {
        const SavedRange& r = merged.ranges[i];
        EXPECT_EQ(r.pack(), "My 100bb");
        // Both replaced ranges were checked above; only their pack is still checked here.
        if (i == 4 || i == 5) continue;
        EXPECT_EQ(r.origin(), RangeOrigin::starter);
        EXPECT_EQ(r.id(), "My 100bb/" + starter().ranges[i].name());
        EXPECT_EQ(r.spot(), starter().ranges[i].spot());
        EXPECT_EQ(r.range(), starter().ranges[i].range());
    }
}

// Every user range, in file order, either takes the place of the starter range of its
// name (ignoring case) or comes after all of them; a large pack keeps that order.
TEST(RangeLibraryMerge, KeepsTheOrderOnALargePack) {
    std::string text = "based on: 8max-100bb\n";
    for (int i = 0; i < 400; ++i) {
        text += "Mine " + std::to_string(i) + ": AA\n";
        // Every fifth round also names a starter range: i = 10 gives index 2. Rounds 0 to 395
        // cover indexes 0 to 79, and the even ones are written in capitals to show that case does
        // not stop a match.
        if (i % 5 == 0) {
            std::string name = starter().ranges[static_cast<size_t>(i / 5)].name();
            if (i % 2 == 0) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            text += name + ": KK\n";
        }
    }
    const RangePack mine = RangeLibrary::parse("Big", text, RangeOrigin::mine);
    ASSERT_TRUE(mine.errors.empty());
    const RangePack merged = RangeLibrary::merge(starter(), mine);
    ASSERT_EQ(merged.ranges.size(), 94u + 400u);
    for (size_t i = 0; i < 94; ++i) {
        const SavedRange& r = merged.ranges[i];
        // The 80 named ranges are replaced; the last 14 stay as the starter has them.
        const bool replaced = i < 80;
        EXPECT_EQ(r.origin(), replaced ? RangeOrigin::mine : RangeOrigin::starter) << i;
        EXPECT_EQ(r.replacesStarter(), replaced) << i;
        EXPECT_EQ(r.range(), replaced ? parsed("KK") : starter().ranges[i].range()) << i;
        // The spot survives even a name in capitals, since reading a spot ignores case too.
        EXPECT_EQ(r.spot(), starter().ranges[i].spot()) << i;
    }
    // The added ranges stay in file order although the replacing lines stood between them in the
    // text.
    for (size_t i = 0; i < 400; ++i) {
        const SavedRange& r = merged.ranges[94 + i];
        EXPECT_EQ(r.name(), "Mine " + std::to_string(i));
        EXPECT_FALSE(r.replacesStarter());
    }
}

}  // namespace
