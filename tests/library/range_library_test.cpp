/*
 * Checks the pack text format through tables of small inputs and the exact results expected for
 * them. A line is split into name, tags and range text; a whole text is parsed into a RangePack,
 * which holds the ranges it could read and a message for the lines it turned down. The writers
 * work on the same text: upsert, replaceAsRead and remove each take the old text and give the new
 * one, and several tests parse or split what was written to show that it reads back. Cleaning of
 * names and searching have tables of their own. The tests share a constant list and a small
 * helper, and change neither.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "library/letter_case.hpp"
#include "library/range_library.hpp"
#include "library_fixtures.hpp"

using namespace brindmoor;
using fixtures::parsed;
using Tags = std::vector<std::string>;

namespace {

// The positions a pack has when its text gives no usable positions line; the parse tests compare
// with this list for that fallback.
const std::vector<std::string> eight = RangeLibrary::defaultPositions();

// Keeps the order of pack.ranges, so a comparison with its result also checks that ranges come in
// the order of their lines.
std::vector<std::string> namesOf(const RangePack& pack) {
    std::vector<std::string> out;
    for (const auto& r : pack.ranges) out.push_back(r.name());
    return out;
}

// An expected nullopt means that the line holds nothing to read: it is blank or a comment. A line
// with text but no range still gives a SplitLine, with an empty range.
struct SplitCase {
    const char* line;
    std::optional<RangeLibrary::SplitLine> expected;
};

// The first colon ends the name, so "a: b: c" gives the name "a" and the range text "b: c".
// Brackets are tags only when they close just before that colon: "Foo [x]" has no colon and stays
// a name, and in "x [a] [b c]: AA" only the last pair is taken. Tags are cut at commas, trimmed,
// and dropped when empty.
TEST(RangeLibrarySplit, TakesLinesApart) {
    using S = RangeLibrary::SplitLine;
    // A # starts a comment only at the beginning of a line, after any spaces; in "AA # note" it
    // stays in the range text. Unicode spaces are trimmed from the ends like plain ones, but
    // spaces inside a name are left alone, as in "Two  spaces".
    const std::vector<SplitCase> cases = {
        {"", std::nullopt},
        {" \t\u3000", std::nullopt},
        {"# BTN open: AA", std::nullopt},
        {"  # indented comment", std::nullopt},
        {"Nit 3-bet [read]: QQ+,AKs", S{"Nit 3-bet", {"read"}, "QQ+,AKs"}},
        {"Squeeze vs an open and a call [squeeze, 3-bet]: QQ+,AKs",
         S{"Squeeze vs an open and a call", {"squeeze", "3-bet"}, "QQ+,AKs"}},
        {"Foo [x]", S{"Foo [x]", {}, ""}},
        {"BTN open", S{"BTN open", {}, ""}},
        {"Foo]: AA", S{"Foo]", {}, "AA"}},
        {"x [a,,b , ]: AA", S{"x", {"a", "b"}, "AA"}},
        {"x [a] [b c]: AA", S{"x [a]", {"b c"}, "AA"}},
        {": AA", S{"", {}, "AA"}},
        {"[x]: AA", S{"", {"x"}, "AA"}},
        {"BTN open: AA # note", S{"BTN open", {}, "AA # note"}},
        {"\t Two  spaces \u00A0: AA \u2003", S{"Two  spaces", {}, "AA"}},
        {"a: b: c", S{"a", {}, "b: c"}},
        {"positions: BTN, BB", S{"positions", {}, "BTN, BB"}},
    };
    for (const auto& c : cases) EXPECT_EQ(RangeLibrary::split(c.line), c.expected) << c.line;
}

TEST(RangeLibraryParse, ReportsEachBadLineAndGoesOn) {
    const std::string text =
        "# comment\n"             // 1
        "BTN open: AA\n"          // 2
        "\n"                      // 3
        ": AA\n"                  // 4
        "CO open:\n"              // 5
        "btn OPEN: KK\n"          // 6
        "HJ open: XYZ\n"          // 7
        "HJ open: QQ+\n"          // 8: the rejected line 7 did not take the name
        "Foo [x]\n"               // 9
        "[x]: AA\n"               // 10
        "LJ open: AA # note\n"    // 11
        "UTG open: AKs@200\n"     // 12
        "positions: BTN\n"        // 13: unusable, no message
        "based on:\n"             // 14: empty, no message
        "Nit [read, wide]: 22+";  // 15
    const RangePack pack = RangeLibrary::parse("My pack", text, RangeOrigin::mine);

    EXPECT_EQ(pack.errors, (std::vector<std::string>{
                               "Line 4: the name is missing.",
                               "Line 5: CO open has no range.",
                               "Line 6: the name btn OPEN is there two times.",
                               "Line 7: Unknown range part: XYZ",
                               "Line 9: Foo [x] has no range.",
                               "Line 10: the name is missing.",
                               "Line 11: Unknown range part: AA#note",
                               "Line 12: Bad weight in AKs@200. Write a weight from 0 to 100, for example AKs@50.",
                           }));
    // An ASSERT, since the checks below index three ranges and would read past the end of a
    // shorter list.
    ASSERT_EQ(namesOf(pack), (std::vector<std::string>{"BTN open", "HJ open", "Nit"}));
    EXPECT_EQ(pack.name, "My pack");
    EXPECT_EQ(pack.positions, eight);
    EXPECT_EQ(pack.basedOn, std::nullopt);

    const SavedRange& btn = pack.ranges[0];
    EXPECT_EQ(btn.pack(), "My pack");
    EXPECT_EQ(btn.range(), parsed("AA"));
    // The spot comes from the name alone: "BTN open" gives the action and the position, with no
    // opponent. "Nit" below names no such situation and so has no spot, yet it is kept as a range.
    EXPECT_EQ(btn.spot(), (Spot{SpotAction::open, "BTN", std::nullopt}));
    EXPECT_EQ(btn.origin(), RangeOrigin::mine);
    EXPECT_FALSE(btn.replacesStarter());
    EXPECT_EQ(pack.ranges[1].range(), parsed("QQ+"));
    EXPECT_EQ(pack.ranges[2].tags(), (Tags{"read", "wide"}));
    EXPECT_EQ(pack.ranges[2].spot(), std::nullopt);
    EXPECT_EQ(pack.ranges[2].cells(), SavedRange::cellMeans(parsed("22+")));

    // The origin is not read from the text; the ranges get the one that the caller hands to parse.
    const RangePack starter = RangeLibrary::parse("s", "BTN open: AA", RangeOrigin::starter);
    EXPECT_EQ(starter.ranges.at(0).origin(), RangeOrigin::starter);
}

TEST(RangeLibraryParse, DirectivesSetPositionsAndBasedOn) {
    struct Case {
        const char* text;
        std::vector<std::string> positions;
        std::optional<std::string> basedOn;
    };
    // Positions may be separated by commas, spaces or tabs and are upper-cased beyond ASCII, so
    // "straße" becomes "STRASSE". At least two different ones are needed: "btn, BTN" is one
    // position twice and falls back to the default. The last usable line wins: of "A B", "C D E"
    // and "X", the result is C, D, E. In the same way an empty "based on:" does not wipe out an
    // earlier value.
    const std::vector<Case> cases = {
        {"positions: UTG, CO BTN,BB", {"UTG", "CO", "BTN", "BB"}, std::nullopt},
        {"Positions: btn\tbb", {"BTN", "BB"}, std::nullopt},
        {"positions: ä1, straße", {"Ä1", "STRASSE"}, std::nullopt},
        {"positions: BTN", eight, std::nullopt},
        {"positions: btn, BTN", eight, std::nullopt},
        {"positions", eight, std::nullopt},
        {"positions: A B\npositions: C D E\npositions: X", {"C", "D", "E"}, std::nullopt},
        {"Based On: 8max-100bb", eight, "8max-100bb"},
        {"based on:", eight, std::nullopt},
        {"based on: First\nbased on: Second  \nbased on:", eight, "Second"},
        {"", eight, std::nullopt},
    };
    for (const auto& c : cases) {
        const RangePack pack = RangeLibrary::parse("p", c.text, RangeOrigin::mine);
        EXPECT_EQ(pack.positions, c.positions) << c.text;
        EXPECT_EQ(pack.basedOn, c.basedOn) << c.text;
        // A directive is never taken for a range, and an unusable one is passed over without a
        // message, even "positions" with no colon.
        EXPECT_TRUE(pack.ranges.empty()) << c.text;
        EXPECT_TRUE(pack.errors.empty()) << c.text;
    }
}

TEST(RangeLibraryParse, TheLastPositionsLineDecidesTheSpotsOfEveryLine) {
    // The positions line stands last on purpose: a parser that worked out each spot as it met the
    // line would use the default table and give "CO open" a spot.
    const RangePack pack = RangeLibrary::parse("p",
                                               "BB call vs BTN: AA\n"
                                               "CO open: KK\n"
                                               "positions: btn, bb\n",
                                               RangeOrigin::mine);
    ASSERT_EQ(pack.ranges.size(), 2u);
    EXPECT_EQ(pack.ranges[0].spot(), (Spot{SpotAction::call, "BB", "BTN"}));
    EXPECT_EQ(pack.ranges[1].spot(), std::nullopt);  // no CO at this table
}

TEST(RangeLibraryParse, EveryLineBreakEndsALine) {
    // The middle line "Y:" has no range, so its message shows the line number. It must be 2 for
    // each break, also for those that take two or three bytes in UTF-8. The failure text prints
    // the first byte as a number because the break itself would not be visible.
    for (const char* lineBreak : {"\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"}) {
        const std::string text = std::string("X: AA") + lineBreak + "Y:" + lineBreak + "Z: KK";
        const RangePack pack = RangeLibrary::parse("p", text, RangeOrigin::mine);
        EXPECT_EQ(namesOf(pack), (std::vector<std::string>{"X", "Z"})) << int(lineBreak[0]);
        EXPECT_EQ(pack.errors, std::vector<std::string>{"Line 2: Y has no range."}) << int(lineBreak[0]);
    }
    // CR LF counts two breaks: the third line of such a file is line 5.
    const RangePack crlf = RangeLibrary::parse("p", "BTN open: AA\r\nCO open: KK\r\nHJ open:\r\n", RangeOrigin::mine);
    EXPECT_EQ(namesOf(crlf), (std::vector<std::string>{"BTN open", "CO open"}));
    EXPECT_EQ(crlf.errors, std::vector<std::string>{"Line 5: HJ open has no range."});
}

// As `wc -l` counts a file ending in a line break, and as an editor counts one that
// does not.
TEST(RangeLibraryParse, CountsLinesAsTheirUserDoes) {
    // Here CR LF is one break, unlike in the line numbers of parse. A final break ends the last
    // line and does not start another. In the longest case a, b, c, d and e are five lines, and
    // the empty one between \v and \f is the sixth.
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", 0},
        {"X: AA", 1},
        {"X: AA\n", 1},
        {"X: AA\nY: KK", 2},
        {"\n", 1},
        {"\n\n", 2},
        {"X: AA\r\nY: KK\r\n", 2},
        {"X: AA\r\rY: KK", 3},
        {"a\r\nb\u2028c\u0085d\u2029e\v\f", 6},
        {"a\u2028", 1},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(RangeLibrary::lineCount(text), lines) << text;
}

// A file of many lines that are not ranges costs memory only for what it holds.
TEST(RangeLibraryParse, ReservesNothingForLinesThatAreNoRanges) {
    std::string text;
    // The text has 40,000 lines, but "X" can be kept once: the first gives the range, and the
    // other 19,999 are repeats that give a message each.
    for (int i = 0; i < 20000; ++i) text += "# comment\nX: AA\n";
    const RangePack pack = RangeLibrary::parse("p", text, RangeOrigin::mine);
    EXPECT_EQ(pack.ranges.size(), 1u);
    EXPECT_EQ(pack.errors.size(), 19999u);
    // A parser that reserved room by the number of lines would have a capacity in the thousands
    // here, for a single range.
    EXPECT_LT(pack.ranges.capacity(), 16u);
}

TEST(RangeLibraryCleanName, KeepsNamesSafeForAPackLine) {
    // The characters : [ ] # have a meaning in a pack line and are taken out. Line breaks are
    // taken out too, without a space in their place, so "line\nbreak" becomes "linebreak"; tabs
    // and Unicode spaces become plain ones, and runs of spaces shrink to one. A byte that is not
    // valid UTF-8 becomes U+FFFD. The result can be empty, as for ":#[]".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  Nit   3-bet  ", "Nit 3-bet"},
        {"a:b[c]#d", "abcd"},
        {"line\nbreak", "linebreak"},
        {"line\r\nbreak", "linebreak"},
        {"a\u2028b\u0085c\vd", "abcd"},
        {"two\twords", "two words"},
        {"no\u00A0break", "no break"},
        {":#[]", ""},
        {"Müller", "Müller"},
        {"BB (old)", "BB (old)"},
        {" lead", "lead"},
        {"trail ", "trail"},
        {"in  between", "in between"},
        {"a\u3000b", "a b"},
        {std::string("bad\xff byte"), "bad\uFFFD byte"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(RangeLibrary::cleanName(name), expected) << name;
}

TEST(RangeLibraryLine, WritesOneLineThatReadsBack) {
    EXPECT_EQ(RangeLibrary::line("Nit 3-bet", Tags{"read"}, "QQ+,AKs"), "Nit 3-bet [read]: QQ+,AKs");
    EXPECT_EQ(RangeLibrary::line("BTN open", Tags{}, "22+,A2s+"), "BTN open: 22+,A2s+");
    // A comma inside a tag would read back as two tags, so it is written as a space. Tags that
    // clean to nothing are left out, and when none remains the brackets go as well.
    EXPECT_EQ(RangeLibrary::line("x", Tags{"a,b"}, "AA"), "x [a b]: AA");
    EXPECT_EQ(RangeLibrary::line("x", Tags{":[]#", "y", ""}, "AA"), "x [y]: AA");
    EXPECT_EQ(RangeLibrary::line("x", Tags{"#"}, "AA"), "x: AA");
    EXPECT_EQ(RangeLibrary::line(" a:\nb ", Tags{" t\tu "}, "none"), "ab [t u]: none");

    // The comma of "one, two" turns into a space next to the one already there, and the two are
    // not merged: the tag reads back as "one  two".
    const std::string written = RangeLibrary::line("Weird [name]: x", Tags{"one, two", " three "}, "QQ+");
    EXPECT_EQ(RangeLibrary::split(written), (RangeLibrary::SplitLine{"Weird name x", {"one  two", "three"}, "QQ+"}));
}

TEST(RangeLibraryHeader, IsTheFourCommentLines) {
    // The exact size is pinned along with the first and last lines, so a change to the wording in
    // between shows up unless the length stays the same.
    EXPECT_EQ(RangeLibrary::header.size(), 284u);
    EXPECT_EQ(RangeLibrary::header.substr(0, 60), "# Brindmoor range pack. One range on each line: name: range\n");
    EXPECT_TRUE(RangeLibrary::header.ends_with("\n# A line that starts with # is a comment.\n"));
    // The header goes into users' packs, so it must parse to nothing: no range and no message,
    // although its lines contain colons.
    const RangePack pack = RangeLibrary::parse("p", RangeLibrary::header, RangeOrigin::mine);
    EXPECT_TRUE(pack.ranges.empty());
    EXPECT_TRUE(pack.errors.empty());
}

// The tags and the range are the same for each row, none and QQ+, so a row gives just the text,
// the name and the result.
struct UpsertCase {
    const char* what;
    std::string text;
    std::string name;
    std::string expected;
};

TEST(RangeLibraryUpsert, ReplacesTheLineOfTheNameOrAppendsOne) {
    const std::string header(RangeLibrary::header);
    // A replaced line keeps the break it had, while an appended one ends in "\n" even in a CR or
    // CR LF text. Blank lines at the end are dropped before appending but stay when a line is
    // replaced. Only the first line of the name changes: "x: AA\nX: KK\n" becomes "x: QQ+\nX:
    // KK\n". An empty text gets the header first.
    const std::vector<UpsertCase> cases = {
        {"empty text", "", "BTN open", header + "BTN open: QQ+\n"},
        {"replace, other case", "# c\nbb call vs btn: AA\n\nCO open: KK\n\n\n", "BB call vs BTN",
         "# c\nBB call vs BTN: QQ+\n\nCO open: KK\n\n\n"},
        {"append drops blank lines at the end", "CO open: KK\n\n \t\n\n", "BTN open", "CO open: KK\nBTN open: QQ+\n"},
        {"append without a final break", "CO open: KK", "BTN open", "CO open: KK\nBTN open: QQ+\n"},
        {"replace the last line without a final break", "CO open: KK\nBTN open: AA", "btn open",
         "CO open: KK\nbtn open: QQ+\n"},
        {"a line without a colon matches", "BTN open\nCO open: KK\n", "BTN open", "BTN open: QQ+\nCO open: KK\n"},
        {"comments never match", "# BTN open: AA\n", "BTN open", "# BTN open: AA\nBTN open: QQ+\n"},
        {"only the first of two lines", "x: AA\nX: KK\n", "x", "x: QQ+\nX: KK\n"},
        {"CR only, replace", "# c\rBTN open: AA\rCO open: KK\r", "co open", "# c\rBTN open: AA\rco open: QQ+\r"},
        {"CR only, append", "# c\rBTN open: AA\r\r", "CO open", "# c\rBTN open: AA\rCO open: QQ+\n"},
        {"CR LF, replace", "# c\r\nBTN open: AA\r\nCO open: KK\r\n", "BTN open",
         "# c\r\nBTN open: QQ+\r\nCO open: KK\r\n"},
        {"CR LF, append", "# c\r\nBTN open: AA\r\n\r\n", "CO open", "# c\r\nBTN open: AA\r\nCO open: QQ+\n"},
        {"Unicode breaks", "A: AA\u2028B: KK\u2029C: JJ\u0085", "b", "A: AA\u2028b: QQ+\u2029C: JJ\u0085"},
        {"the same name after one that cleans to it", "Foo#: AA\nFoo: KK\n", "foo", "Foo#: AA\nfoo: QQ+\n"},
        {"name cleaned before comparing", "Nit 3-bet: AA\n", " nit:  3-BET ", "nit 3-BET: QQ+\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeLibrary::upsert(c.text, c.name, Tags{}, "QQ+"), c.expected) << c.what;
}

// A hand-written line whose name only cleans to the saved name is another range: it
// stays byte for byte, and the saved range gets a line of its own.
TEST(RangeLibraryUpsert, ReplacesOnlyTheLineOfTheSameNameAsRead) {
    struct Case {
        const char* line;  // a hand-written line between the others
        const char* name;  // the name saved
        bool replaced;
    };
    // The saved name is cleaned, but the name in the file is compared as read, ignoring case. "Nit
    // #2" would clean to "Nit 2", yet it is read as "Nit #2" and so does not match. Spaces around
    // the name do not count, since the reader trims them.
    const Case cases[] = {
        {"Nit #2: QQ+", "Nit 2", false},
        {"Nit[2: QQ+", "Nit2", false},
        {"Nit]2: QQ+", "Nit2", false},
        {"Nit  2: QQ+", "Nit 2", false},
        {"Nit\t2 [x]: QQ+", "Nit 2", false},
        {"Value#2: AA", "Value2", false},
        {"Nit 2: QQ+", "Nit 2", true},
        {"nit 2 [x]: QQ+", "NIT 2", true},
        {"Nit 2: QQ+", "Nit:  2", true},  // the saved name is cleaned first
        {"  Nit 2  : QQ+", "Nit 2", true},
    };
    for (const auto& c : cases) {
        const std::string text = "# mine\n" + std::string(c.line) + "\nCO open: KK\n";
        const std::string written = RangeLibrary::line(c.name, Tags{}, "AA");
        // When nothing is replaced, the new line goes after "CO open", as the text already ends in
        // a break. It is built with line(), so this test depends on which line is chosen and not
        // on how one is written.
        const std::string expected =
            c.replaced ? "# mine\n" + written + "\nCO open: KK\n" : text + written + "\n";
        EXPECT_EQ(RangeLibrary::upsert(text, c.name, Tags{}, "AA"), expected) << c.line << " / " << c.name;
    }
}

TEST(RangeLibraryUpsert, WritesTagsAndKeepsEveryOtherByte) {
    // The second line starts with the UTF-8 bytes of a no-break space and ends in a plain space. A
    // writer that rebuilt the text from parsed lines would lose both.
    const std::string text = "# Mine\r\n\xC2\xA0 BTN open: AA \r\nNit [x]: KK\r\n";
    EXPECT_EQ(RangeLibrary::upsert(text, "nit", Tags{"read", "tight"}, "QQ+,AKs"),
              "# Mine\r\n\xC2\xA0 BTN open: AA \r\nnit [read, tight]: QQ+,AKs\r\n");
}

// Saving over a range read from a hand-written line: that very line takes the new
// range, its name kept as the reader gave it; every other byte stays.
TEST(RangeLibraryReplaceAsRead, ReplacesTheLineTheReaderTookUnderTheName) {
    struct Case {
        const char* what;
        std::string line;  // between "# mine" and "CO open: KK"
        std::string name;  // as the reader gave it
        Tags tags;
        std::string replaced;  // the line afterwards
    };
    // The name stays as the file has it, so asking for "NIT #2" still writes "Nit #2". Tags equal
    // to those of the line keep their spacing; others are written anew and cleaned, "c,d" as "c
    // d". The empty brackets in "Nit [2] []: QQ+" are needed: without them "[2]" would stand just
    // before the colon and be read as a tag of "Nit".
    const std::vector<Case> cases = {
        {"two spaces", "BTN  open: AA", "BTN  open", {}, "BTN  open: QQ+"},
        {"a bracket", "Foo]: KK", "Foo]", {}, "Foo]: QQ+"},
        {"a hash", "Nit #2: QQ", "Nit #2", {}, "Nit #2: QQ+"},
        {"other case", "Nit #2: QQ", "NIT #2", {}, "Nit #2: QQ+"},
        {"its own tags, spacing kept", "  Nit #2  [a#b ,c]:AA", "Nit #2", {"a#b", "c"}, "  Nit #2  [a#b ,c]: QQ+"},
        {"new tags", "Nit #2 [a]: AA", "Nit #2", {"b", "c,d"}, "Nit #2 [b, c d]: QQ+"},
        {"tags taken away", "Nit #2 [a]: AA", "Nit #2", {}, "Nit #2: QQ+"},
        {"a bracketed name keeps its brackets", "Nit [2] []: AA", "Nit [2]", {}, "Nit [2] []: QQ+"},
        {"a bracketed name loses its tags", "Nit [2] [x]: AA", "Nit [2]", {}, "Nit [2] []: QQ+"},
    };
    for (const auto& c : cases) {
        const std::string text = "# mine\n" + c.line + "\nCO open: KK\n";
        const auto out = RangeLibrary::replaceAsRead(text, c.name, c.tags, "QQ+");
        // Stops the test before the result is dereferenced, since nullopt means that no line was
        // found.
        ASSERT_TRUE(out.has_value()) << c.what;
        EXPECT_EQ(*out, "# mine\n" + c.replaced + "\nCO open: KK\n") << c.what;
        // Read back: the same name, the range, nothing else.
        const RangePack pack = RangeLibrary::parse("p", *out, RangeOrigin::mine);
        EXPECT_TRUE(pack.errors.empty()) << c.what;
        ASSERT_EQ(pack.ranges.size(), 2u) << c.what;
        // Compared in lower case because the file keeps its own letter case, which can differ from
        // the name asked for.
        EXPECT_EQ(LetterCase::lower(pack.ranges[0].name()), LetterCase::lower(c.name)) << c.what;
        EXPECT_EQ(pack.ranges[0].range(), parsed("QQ+")) << c.what;
    }
}

TEST(RangeLibraryReplaceAsRead, TakesTheLineTheReaderKeptOrNone) {
    // The first line of the name has no range the reader can read: the second holds it.
    const std::string text = "Nit #2: QQ+@x\nNit #2:\nnit #2: AA\nNIT #2: KK\n";
    // The first two lines are passed over because their ranges cannot be read: one has a bad
    // weight, the other is empty. The fourth is a repeat that the reader turns down, so it stays
    // as it is.
    EXPECT_EQ(RangeLibrary::replaceAsRead(text, "Nit #2", Tags{}, "JJ"),
              "Nit #2: QQ+@x\nNit #2:\nnit #2: JJ\nNIT #2: KK\n");
    // No cleaning happens here: "Nit 2" is not the name of any line. A comment and a directive
    // give nullopt as well, since the reader makes no range of either.
    EXPECT_EQ(RangeLibrary::replaceAsRead(text, "Nit 2", Tags{}, "JJ"), std::nullopt);
    EXPECT_EQ(RangeLibrary::replaceAsRead("# Nit #2: AA\n", "Nit #2", Tags{}, "JJ"), std::nullopt);
    EXPECT_EQ(RangeLibrary::replaceAsRead("Positions: BTN, BB\n", "positions", Tags{}, "JJ"), std::nullopt);
    EXPECT_EQ(RangeLibrary::replaceAsRead("A: AA\r\nFoo]: KK", "foo]", Tags{}, "JJ"), "A: AA\r\nFoo]: JJ\n");
}

// Some editors start a UTF-8 file with a byte-order mark: it belongs to no line, and
// the writers keep it where it is.
TEST(RangeLibraryByteOrderMark, IsSkippedWhenReadingAndKeptWhenWriting) {
    const std::string mark = "\xEF\xBB\xBF";
    const RangePack first = RangeLibrary::parse("p", mark + "BTN open: AA\nCO open: KK\n", RangeOrigin::mine);
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(namesOf(first), (std::vector<std::string>{"BTN open", "CO open"}));
    // If the mark were left on the first name, that name would no longer begin with BTN and the
    // spot would be lost.
    EXPECT_EQ(first.ranges[0].spot(), (Spot{SpotAction::open, "BTN", std::nullopt}));
    const RangePack comment = RangeLibrary::parse("p", mark + "# mine\nX: AA\nY:\n", RangeOrigin::mine);
    EXPECT_EQ(comment.errors, std::vector<std::string>{"Line 3: Y has no range."});
    const RangePack directive = RangeLibrary::parse("p", mark + "positions: BTN BB\nBB call vs BTN: AA\n", RangeOrigin::mine);
    EXPECT_EQ(directive.positions, (std::vector<std::string>{"BTN", "BB"}));
    // Only at the very start: elsewhere it is a character of the line.
    EXPECT_EQ(namesOf(RangeLibrary::parse("p", "X: AA\n" + mark + "Y: KK\n", RangeOrigin::mine))[1], mark + "Y");

    const std::string text = mark + "BTN open: AA\nCO open: KK\n";
    EXPECT_EQ(RangeLibrary::upsert(text, "btn open", Tags{}, "QQ+"), mark + "btn open: QQ+\nCO open: KK\n");
    EXPECT_EQ(RangeLibrary::upsert(text, "Nit", Tags{}, "QQ+"), text + "Nit: QQ+\n");
    // A text that holds nothing but the mark counts as empty, so it gets the header, placed after
    // the mark.
    EXPECT_EQ(RangeLibrary::upsert(mark, "Nit", Tags{}, "QQ+"), mark + std::string(RangeLibrary::header) + "Nit: QQ+\n");
    // Removing the first line must not take the mark along with it.
    EXPECT_EQ(RangeLibrary::remove(text, "BTN open"), mark + "CO open: KK\n");
    EXPECT_EQ(RangeLibrary::replaceAsRead(mark + "BTN  open: AA\n", "BTN  open", Tags{}, "QQ+"), mark + "BTN  open: QQ+\n");
}

struct RemoveCase {
    const char* what;
    std::string text;
    std::string name;
    std::string expected;
};

TEST(RangeLibraryRemove, DropsEveryLineOfTheNameOnly) {
    // A removed line goes together with its break, while blank lines around it stay. The name is
    // compared ignoring case but is not cleaned, so "Nit  3-bet" with two spaces leaves "Nit
    // 3-bet" alone; a caller has to pass the name as it was read.
    const std::vector<RemoveCase> cases = {
        {"every line of the name, any case", "# c\nBTN open: AA\n\nbtn open: KK\nCO open: QQ\n", "BTN open",
         "# c\n\nCO open: QQ\n"},
        {"no such line", "# c\nCO open: QQ\n", "BTN open", "# c\nCO open: QQ\n"},
        {"last line without a final break", "CO open: QQ\nBTN open: AA", "BTN open", "CO open: QQ\n"},
        {"the last range leaves the header", std::string(RangeLibrary::header) + "BTN open: AA\n", "BTN open",
         std::string(RangeLibrary::header)},
        {"CR only", "# c\rBTN open: AA\rCO open: KK\r", "BTN open", "# c\rCO open: KK\r"},
        {"CR LF", "# c\r\nBTN open: AA\r\nCO open: KK\r\n", "co open", "# c\r\nBTN open: AA\r\n"},
        {"comments stay", "# BTN open: AA\nBTN open: AA\n", "btn open", "# BTN open: AA\n"},
        {"the name is not cleaned", "Nit 3-bet: AA\n", "Nit  3-bet", "Nit 3-bet: AA\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(RangeLibrary::remove(c.text, c.name), c.expected) << c.what;
}

TEST(RangeLibraryMatches, EveryWordOfTheQueryOccurs) {
    const SavedRange call("8max-100bb", "BB call vs BTN", {}, parsed("AA"), std::nullopt, RangeOrigin::starter, false);
    const SavedRange threeBet("Mine", "SB 3-bet vs CO", {"Read"}, parsed("AA"), std::nullopt, RangeOrigin::mine, false);
    const SavedRange accented("Mine", "Müller", {}, parsed("AA"), std::nullopt, RangeOrigin::mine, false);
    struct Case {
        // Points to one of the ranges above, which must stay alive as long as the table.
        const SavedRange* range;
        const char* query;
        bool expected;
    };
    // Words may come in any order and may be parts of words, as "all" is in "call". The pack name
    // and the tags are searched too. Hyphens are dropped on both sides, so "3bet" finds "3-bet",
    // but spaces are not: "sb3bet" finds nothing. A query without words, such as " - -", matches
    // no range rather than every one.
    const std::vector<Case> cases = {
        {&call, "bb call btn", true},   {&call, "BTN bb", true},        {&call, "8max", true},
        {&call, "100BB vs", true},      {&call, "all", true},           {&call, "bb call co", false},
        {&threeBet, "3bet", true},      {&threeBet, "3-bet co", true},  {&threeBet, "read", true},
        {&threeBet, "sb3bet", false},   {&threeBet, "mine sb", true},   {&accented, "MÜLL", true},
        {&call, "", false},             {&call, " - -\t", false},      {&call, "bb  \u3000 btn", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RangeLibrary::matches(*c.range, c.query), c.expected) << c.range->name() << " / " << c.query;
        // In two steps, as a search through many ranges goes.
        EXPECT_EQ(RangeLibrary::matches(RangeLibrary::searchText(*c.range), RangeLibrary::searchWords(c.query)),
                  c.expected)
            << c.range->name() << " / " << c.query;
    }
    // The order is pack name, range name, tags, all in lower case, joined by spaces and without
    // hyphens.
    EXPECT_EQ(RangeLibrary::searchText(threeBet), "mine sb 3bet vs co read");
    EXPECT_EQ(RangeLibrary::searchWords("  SB\t3-BET  Müller "), (std::vector<std::string>{"sb", "3bet", "müller"}));
}

TEST(RangeLibraryCleanPackName, KeepsFileNameSafeCharacters) {
    // Slashes, brackets and non-ASCII letters are taken out, so "Müller" becomes "Mller". Dots and
    // spaces are then trimmed from both ends but kept inside: "../x" becomes "x", while "a_b-c.d"
    // stays whole. The result can be empty, as for "...".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"My Pack/2", "My Pack2"}, {" .hidden. ", "hidden"}, {"...", ""},           {"../x", "x"},
        {"Müller", "Mller"},       {"BB (old)", "BB old"},   {"a_b-c.d", "a_b-c.d"}, {" My/Pack. ", "MyPack"},
        {"", ""},                  {"\\:*?", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(RangeLibrary::cleanPackName(name), expected) << name;
}

TEST(RangeLibraryDirective, NamesAreComparedIgnoringCase) {
    EXPECT_TRUE(RangeLibrary::isDirective("positions"));
    EXPECT_TRUE(RangeLibrary::isDirective("Based ON"));
    // Case is ignored but spacing is not: with two spaces this is an ordinary range name.
    EXPECT_FALSE(RangeLibrary::isDirective("based  on"));
    EXPECT_FALSE(RangeLibrary::isDirective("position"));
}

}  // namespace
