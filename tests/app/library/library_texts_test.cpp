// What the Library tab shows, as pure functions: the spot tables, the cell size, the
// texts of the tab, the matrix, the rows, the menu and the confirmations, and the
// thumbnail's picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/library/library_view.hpp"
#include "app/library/range_row.hpp"
#include "app/library/range_thumb.hpp"
#include "app/library/saved_range_menu.hpp"
#include "app/library/spot_matrix.hpp"
#include "app/model/player_state.hpp"
#include "app/theme/theme.hpp"
#include "core/range_text.hpp"
#include "library/range_library.hpp"
#include "library/starter_packs.hpp"

using namespace brindmoor;

namespace {

// The value is taken with no check first, so each text passed here has to be one that parses.
HandRange parsed(const char* text) { return RangeText::parse(text).value(); }

// Builds a range straight from its fields, with no pack file read, so a test can pair a pack name
// with either origin. Nothing ties replacesStarter to origin here: the caller keeps the two
// consistent.
SavedRange saved(const char* pack, const char* name, RangeOrigin origin, bool replacesStarter = false,
                 std::vector<std::string> tags = {}, const char* range = "AA") {
    return SavedRange(pack, name, std::move(tags), parsed(range), std::nullopt, origin, replacesStarter);
}

// Turns literals into the vector of std::string that spotAt takes as its positions, in table
// order.
std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

}  // namespace

// ---- the spot matrix

TEST(SpotMatrixTable, SpotsAndBlanksOfEveryPage) {
    // The indexes used below follow this order: UTG 0, UTG1 1, LJ 2, HJ 3, CO 4, BTN 5, SB 6, BB
    // 7.
    const auto eight = RangeLibrary::defaultPositions();
    // What one page must have: its grid size, and how many squares of that grid are real spots
    // rather than blanks.
    struct Case {
        SpotAction action;
        size_t rows, columns, spots;
    };
    // The last position never opens, which leaves 7 spots on the open page. On the other pages one
    // position must act after the other, so of the 7 x 7 squares only 1 + 2 + ... + 7 = 28 are
    // spots.
    const Case cases[] = {
        {SpotAction::open, 1, 7, 7},
        {SpotAction::call, 7, 7, 28},
        {SpotAction::threeBet, 7, 7, 28},
        {SpotAction::vsThreeBet, 7, 7, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.action));
        const auto rows = SpotMatrix::rows(c.action, 8), columns = SpotMatrix::columns(c.action, 8);
        ASSERT_EQ(rows.size(), c.rows);
        ASSERT_EQ(columns.size(), c.columns);
        size_t spots = 0;
        // r and col are indexes into the positions, not offsets in the grid: the first row of the
        // call page is 1, not 0. That is why the loops go over the returned lists instead of
        // counting from zero.
        for (int r : rows)
            for (int col : columns)
                if (const auto spot = SpotMatrix::spotAt(c.action, eight, r, col)) {
                    ++spots;
                    // Every spot's name reads back as the same spot.
                    EXPECT_EQ(Spot::parse(spot->name(), eight), spot);
                }
        EXPECT_EQ(spots, c.spots);
        // Blanks are the squares for which spotAt gave nothing: 7 x 7 - 28 = 21 on the pages of
        // pairs, 1 x 7 - 7 = 0 on the open page.
        EXPECT_EQ(rows.size() * columns.size() - spots, c.action == SpotAction::open ? 0u : 21u);
    }
    // Call: rows are heroes from UTG1, columns openers up to SB; Vs 3-bet: rows are the
    // openers from UTG, columns the 3-bettors from UTG1.
    EXPECT_EQ(SpotMatrix::rows(SpotAction::call, 8).front(), 1);
    EXPECT_EQ(SpotMatrix::columns(SpotAction::call, 8).back(), 6);
    // Arguments are row, then column. Row 7 is the hero BB and column 5 the opener BTN; swapped,
    // as in the next check, the opener would act after the hero, so there is no spot.
    EXPECT_EQ(SpotMatrix::spotAt(SpotAction::call, eight, 7, 5), (Spot{SpotAction::call, "BB", "BTN"}));
    EXPECT_EQ(SpotMatrix::spotAt(SpotAction::call, eight, 5, 7), std::nullopt);
    EXPECT_EQ(SpotMatrix::rows(SpotAction::vsThreeBet, 8).front(), 0);
    EXPECT_EQ(SpotMatrix::columns(SpotAction::vsThreeBet, 8).back(), 7);
    // Here the row is the opener and the column the 3-bettor, so the order turns round: the column
    // must come later. CO (4) against BTN (5) is a spot, and BTN against CO is not.
    EXPECT_EQ(SpotMatrix::spotAt(SpotAction::vsThreeBet, eight, 4, 5), (Spot{SpotAction::vsThreeBet, "CO", "BTN"}));
    EXPECT_EQ(SpotMatrix::spotAt(SpotAction::vsThreeBet, eight, 5, 4), std::nullopt);
    // The open page has no hero per row: the column alone picks the position, and a row of -1
    // still gives a spot.
    EXPECT_EQ(SpotMatrix::spotAt(SpotAction::open, eight, -1, 0), (Spot{SpotAction::open, "UTG", std::nullopt}));
}

// The smallest table that has a spot on each page: BTN can only open and BB can only answer, so
// each grid shrinks to one square.
TEST(SpotMatrixTable, TwoPositionsGiveOneSpotOnEveryPage) {
    const auto two = names({"BTN", "BB"});
    const std::pair<SpotAction, Spot> cases[] = {
        {SpotAction::open, {SpotAction::open, "BTN", std::nullopt}},
        {SpotAction::call, {SpotAction::call, "BB", "BTN"}},
        {SpotAction::threeBet, {SpotAction::threeBet, "BB", "BTN"}},
        {SpotAction::vsThreeBet, {SpotAction::vsThreeBet, "BTN", "BB"}},
    };
    for (const auto& [action, spot] : cases) {
        const auto rows = SpotMatrix::rows(action, 2), columns = SpotMatrix::columns(action, 2);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(columns.size(), 1u);
        // The square is read through the lists because its indexes differ by page: BB is 1 and BTN
        // 0, so call has row 1 and column 0, while Vs 3-bet has row 0 and column 1.
        EXPECT_EQ(SpotMatrix::spotAt(action, two, rows[0], columns[0]), spot);
        EXPECT_EQ(LibraryView::pageRows(action, 2), 1);
    }
    EXPECT_EQ(LibraryView::pageRows(SpotAction::open, 8), 1);
    EXPECT_EQ(LibraryView::pageRows(SpotAction::call, 8), 7);
}

// The side is the smaller of what the width and the height allow, less a gap of 4 per cell, and is
// then held between 18 and 40.
TEST(SpotMatrixTable, CellSizeFollowsTheRoomAndIsClamped) {
    struct Case {
        double labelWidth, height;
        int rows, columns, side;
    };
    // By width, a label column of 38 leaves 292. By height, 12 comes off first: 53 gives 53 - 12 -
    // 4 = 37, equal to the width's limit, and 52 gives 36. A height of 100 over 7 rows gives
    // floor(88 / 7) - 4 = 8, which is raised to 18.
    const Case cases[] = {
        {38, 56, 1, 7, 37},     // the open page: floor(292 / 7) - 4
        {38, 1000, 7, 7, 37},   // the call page with room to spare
        {38, 53, 1, 7, 37},     // just enough height
        {38, 52, 1, 7, 36},
        {38, 166, 7, 7, 18},    // (166 - 12) / 7 - 4
        {38, 100, 7, 7, 18},    // clamped up
        {300, 1000, 7, 7, 18},  // a very wide label column
        {38, 1000, 1, 1, 40},   // few positions in a tall area: clamped down
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotMatrix::cellSize(c.labelWidth, c.height, c.rows, c.columns), c.side)
            << c.labelWidth << " " << c.height << " " << c.rows << "x" << c.columns;
}

TEST(SpotMatrixTexts, HoverAndOriginWords) {
    // "random" and the empty text of the next range are the two ends of the share: 100.0% and
    // 0.0%.
    const SavedRange starter = saved("8max-100bb", "BTN open", RangeOrigin::starter, false, {}, "random");
    const SavedRange mine = saved("Mine", "BTN open", RangeOrigin::mine, true, {}, "");
    // Holds the default AA. 6 of 1326 is 0.45%, shown as 0.5%, while one cell of 169 would be
    // 0.59%, shown as 0.6%, so the expected text tells the two ways of averaging apart.
    const SavedRange free = saved("Mine", "Limp", RangeOrigin::mine);
    EXPECT_EQ(SpotMatrix::originWord(starter), "starter");
    EXPECT_EQ(SpotMatrix::originWord(mine), "yours, in place of the starter");
    EXPECT_EQ(SpotMatrix::originWord(free), "yours");
    EXPECT_EQ(SpotMatrix::hoverText(starter), "BTN open \u00B7 starter \u00B7 100.0% \u00B7 click to load");
    EXPECT_EQ(SpotMatrix::hoverText(mine), "BTN open \u00B7 yours, in place of the starter \u00B7 0.0% \u00B7 click to load");
    // The mean over the 1326 weights, not over the 169 cells: AA is 6 combinations.
    EXPECT_EQ(SpotMatrix::hoverText(free), "Limp \u00B7 yours \u00B7 0.5% \u00B7 click to load");
    EXPECT_EQ(SpotMatrix::emptyHoverText({SpotAction::call, "BB", "BTN"}, "Player 2"),
              "BB call vs BTN is empty \u00B7 click to save Player 2's range here");
}

// ---- the tab's texts

TEST(LibraryTexts, HeadersCaptionAndSearch) {
    EXPECT_EQ(LibraryView::resultsHeader(3, 94), "3 of 94 ranges");
    EXPECT_EQ(LibraryView::resultsHeader(1200, 1200), "1200 of 1200 ranges");
    // With no result the counts give way to advice, whatever the total is.
    EXPECT_EQ(LibraryView::resultsHeader(0, 94), "No range matches. Try fewer words.");
    EXPECT_EQ(LibraryView::othersHeader("8max-100bb", 3), "Ranges of 8max-100bb that are not spots \u00B7 3");
    EXPECT_EQ(LibraryView::othersHeader("Mine", 0), "No other ranges in Mine. Save one with Type: Other.");
    EXPECT_EQ(LibraryView::caption(SpotAction::open, "8max-100bb"),
              "Columns: the position that opens. Click a picture to load it. This starter pack does not change: "
              "Save as\u2026 makes your own pack.");
    EXPECT_EQ(LibraryView::caption(SpotAction::threeBet, "Mine"),
              "Rows: hero. Columns: the opener. Click a picture to load it. A dot marks your ranges.");
    // The starter pack's name in other letter case gets the closing sentence of a user's pack, as
    // Mine does above.
    EXPECT_EQ(LibraryView::caption(SpotAction::vsThreeBet, "8MAX-100BB"),
              "Rows: hero, who opened. Columns: the 3-bettor. Click to load. A dot marks your ranges.");
    // Tabs, the no-break space and the em space count as blank too, so a query made only of them
    // leaves the pages showing.
    for (const char* query : {"", " ", "\t \u00A0 \u2003"}) EXPECT_FALSE(LibraryView::searching(query)) << query;
    // A line feed alone does count as a query, unlike the blanks above.
    for (const char* query : {"b", "  bb ", "\n"}) EXPECT_TRUE(LibraryView::searching(query)) << query;
}

TEST(LibraryTexts, FooterShowsTheFirstOfErrorNoteAndBadLines) {
    const RangePack clean{"Mine", RangeLibrary::defaultPositions(), {}, {}, std::nullopt};
    // The packs grow from one another: no bad line, then one, then three, so the footers differ
    // only by the errors.
    RangePack one = clean;
    one.errors = {"Line 4: the name is missing."};
    RangePack three = one;
    three.errors.push_back("Line 5: BTN open has no range.");
    three.errors.push_back("Line 9: the name x is there two times.");
    const std::string error = "Could not save: Permission denied", note = "8max-100bb.txt has the name of a starter pack";
    using F = LibraryView::Footer;
    // The pack with bad lines is passed along with the error and the note, which shows that each
    // source hides the ones after it. The flag is true for an error or a note and false for bad
    // lines.
    EXPECT_EQ(LibraryView::footer(error, note, three), (F{error, true}));
    EXPECT_EQ(LibraryView::footer(std::nullopt, note, three), (F{note, true}));
    EXPECT_EQ(LibraryView::footer(std::nullopt, std::nullopt, one), (F{"Mine.txt \u00B7 Line 4: the name is missing.", false}));
    // Only the first bad line is quoted and the rest are counted: 3 errors give "+2 more".
    EXPECT_EQ(LibraryView::footer(std::nullopt, std::nullopt, three),
              (F{"Mine.txt \u00B7 Line 4: the name is missing. (+2 more)", false}));
    // With nothing to tell there is no footer at all, rather than an empty text.
    EXPECT_EQ(LibraryView::footer(std::nullopt, std::nullopt, clean), std::nullopt);
}

TEST(LibraryTexts, SaveButtonAndConfirmations) {
    PlayerState player("Player 1", "AA");
    EXPECT_EQ(LibraryView::saveButtonText(player), "Save Player 1's range\u2026");
    // Only the source changes, not the range: having a source is what turns the button's text to
    // "Save as".
    player.source = saved("Mine", "BTN open", RangeOrigin::mine);
    EXPECT_EQ(LibraryView::saveButtonText(player), "Save as\u2026");

    const SavedRange mine = saved("Mine", "BTN open", RangeOrigin::mine);
    // A pack based on a starter also shows the starter's ranges, so a range can have the pack Mine
    // and the origin starter. The words of the confirmation follow the origin, not the pack's
    // name.
    const SavedRange starterInMine = saved("Mine", "CO open", RangeOrigin::starter);
    const SavedRange replacement = saved("Mine", "HJ open", RangeOrigin::mine, true);
    EXPECT_EQ(LibraryView::replaceTitle("Player 2", mine), "Save Player 2's range as BTN open?");
    EXPECT_EQ(LibraryView::replaceButton(mine), "Replace");
    EXPECT_EQ(LibraryView::replaceButton(starterInMine), "Save as mine");
    EXPECT_EQ(LibraryView::replaceMessage("Player 2", mine), "Your saved range in Mine.txt becomes the range of Player 2.");
    EXPECT_EQ(LibraryView::replaceMessage("Player 2", starterInMine),
              "Your version takes the place of the starter range in the matrix. Right-click it, then Back to starter, "
              "to see the starter range again.");
    EXPECT_EQ(LibraryView::deleteTitle(mine), "Delete BTN open?");
    EXPECT_EQ(LibraryView::deleteButton(mine), "Delete");
    EXPECT_EQ(LibraryView::deleteMessage(mine), "This removes its line from Mine.txt.");
    // Deleting a range that replaces a starter uncovers the starter's range, so title, button and
    // message speak of going back instead of a loss.
    EXPECT_EQ(LibraryView::deleteTitle(replacement), "Back to the starter HJ open?");
    EXPECT_EQ(LibraryView::deleteButton(replacement), "Back to starter");
    EXPECT_EQ(LibraryView::deleteMessage(replacement), "This removes your version from Mine.txt. The starter range shows again.");
}

// ---- rows and menus

TEST(RangeRowTexts, SubtitleAndShare) {
    EXPECT_EQ(RangeRow::subtitle(saved("Mine", "x", RangeOrigin::mine), false), "yours");
    EXPECT_EQ(RangeRow::subtitle(saved("8max-100bb", "x", RangeOrigin::starter), false), "starter");
    // With the flag true the pack's name comes first; then the tags in their order, and the origin
    // word last.
    EXPECT_EQ(RangeRow::subtitle(saved("Mine", "x", RangeOrigin::mine, false, {"read", "BTN"}), true),
              "Mine \u00B7 read \u00B7 BTN \u00B7 yours");
    EXPECT_EQ(RangeRow::shareText(parsed("random")), "100.0%");
    EXPECT_EQ(RangeRow::shareText(HandRange{}), "0.0%");
    EXPECT_EQ(RangeRow::shareText(parsed("AA")), "0.5%");  // 6 of 1326
}

TEST(SavedRangeMenuItems, DependOnTheOrigin) {
    using Act = SavedRangeMenu::Act;
    using Item = SavedRangeMenu::Item;
    // A starter range offers no remove: the user's file has no line for it.
    EXPECT_EQ(SavedRangeMenu::items(saved("8max-100bb", "BTN open", RangeOrigin::starter), "Player 1"),
              (std::vector<Item>{{"Load into Player 1", Act::load}, {"Save Player 1's range as mine\u2026", Act::replace}}));
    // The empty Item parts the remove action from the others, and the true flag is set on the
    // remove item alone.
    EXPECT_EQ(SavedRangeMenu::items(saved("Mine", "Limp", RangeOrigin::mine), "Player 2"),
              (std::vector<Item>{{"Load into Player 2", Act::load},
                                 {"Replace with Player 2's range\u2026", Act::replace},
                                 {},
                                 {"Delete\u2026", Act::remove, true}}));
    // Same act as Delete, only worded differently, so the handler of remove serves both.
    EXPECT_EQ(SavedRangeMenu::items(saved("Mine", "BTN open", RangeOrigin::mine, true), "Player 2").back(),
              (Item{"Back to starter\u2026", Act::remove, true}));
}

// ---- the thumbnail

TEST(RangeThumbPicture, BarsAndDot) {
    // Weights from 0.999 up count as full and get no bar, since a full cell is painted whole.
    // Below that the bar grows with the weight, up to 1.5 in a cell of 2.
    EXPECT_EQ(RangeThumb::barHeight(1, 2), 0);
    EXPECT_EQ(RangeThumb::barHeight(0.999, 2), 0);  // full
    EXPECT_DOUBLE_EQ(RangeThumb::barHeight(0.998, 2), 0.998 * 1.5);
    EXPECT_DOUBLE_EQ(RangeThumb::barHeight(0.5, 26.0 / 13), 0.75);
    // 0.01 x 1.5 would be 0.015, too thin to see, so a weight above zero gets at least 0.6.
    EXPECT_DOUBLE_EQ(RangeThumb::barHeight(0.01, 2), 0.6);
    EXPECT_EQ(RangeThumb::barHeight(0, 2), 0);
    EXPECT_EQ(RangeThumb::barHeight(-1, 2), 0);
    // NaN fails every ordered comparison, so it needs its own check that it ends as no bar.
    EXPECT_EQ(RangeThumb::barHeight(std::nan(""), 2), 0);
    EXPECT_DOUBLE_EQ(RangeThumb::dotDiameter(26), 5);
    // 6.8 is 0.17 of 40, while 0.17 of 26 would be 4.42: the dot of the small picture is larger in
    // proportion.
    EXPECT_DOUBLE_EQ(RangeThumb::dotDiameter(40), 6.8);
}

TEST(RangeThumbPicture, DrawsEachCellInOnePass) {
    // AA full, KK half, AKs empty; at 130 px every cell is 10 px.
    std::vector<double> cells(169, 0.0);
    cells[0] = 1;
    // Cells run row by row, 13 to a row, so KK in the second row and column is 13 + 1 = 14.
    cells[14] = 0.5;
    const QColor color = Theme::players[0];
    // 5 px wider than the picture on each side, so the test can see what is painted beyond its
    // edges.
    QImage image(140, 140, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The block ends the painter before the pixels are read and before the image is filled
        // again.
        QPainter painter(&image);
        RangeThumb::paint(painter, QRectF(5, 5, 130, 130), cells, color, true);
    }
    // Leaves each channel a difference of up to 5, for blending and rounding; alpha is not
    // compared.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 6 && std::abs(a.green() - b.green()) < 6 && std::abs(a.blue() - b.blue()) < 6;
    };
    EXPECT_TRUE(near(image.pixelColor(10, 10), color));                          // AA
    EXPECT_TRUE(near(image.pixelColor(25, 10), Theme::cellSuited));              // AKs, empty
    EXPECT_TRUE(near(image.pixelColor(10, 25), Theme::cellOffsuit));             // AKo, empty
    // The KK cell covers 15 to 25 both ways. y = 17 is near its top and y = 23 near its bottom, so
    // the two checks also prove that the bar stands on the cell's lower edge.
    EXPECT_TRUE(near(image.pixelColor(20, 17), Theme::cellPair));                // KK's top half
    EXPECT_FALSE(near(image.pixelColor(20, 23), Theme::cellPair));               // KK's bar
    EXPECT_TRUE(near(image.pixelColor(126, 14), Qt::white));                     // the dot over the corner
    EXPECT_TRUE(near(image.pixelColor(2, 2), Qt::black));                        // nothing outside
    // Without the dot, and with fewer than 169 cells (the rest are empty).
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // One weight only: cells 1 to 168 have no entry and must be drawn as empty, without
        // reading past the vector's end.
        RangeThumb::paint(painter, QRectF(5, 5, 130, 130), std::vector<double>{1.0}, color, false);
    }
    EXPECT_TRUE(near(image.pixelColor(10, 10), color));
    // The same pixel that was white with the dot, so the white above came from the dot and not
    // from the cell.
    EXPECT_FALSE(near(image.pixelColor(126, 14), Qt::white));
    // The centre of the last cell, index 168, a pair on the diagonal: the grid is drawn to its end
    // even with a short list.
    EXPECT_TRUE(near(image.pixelColor(130, 130), Theme::cellPair)) << image.pixelColor(130, 130).name().toStdString();
}
