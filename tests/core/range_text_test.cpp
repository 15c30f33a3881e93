/*
 * Checks the text form of ranges in both directions: RangeText::parse turns text into weights or
 * an error, and RangeText::format writes the one canonical text of a range. Tables of cases sit
 * behind checkParse, checkErrors and checkFormat, so that they can run once normally and again
 * under a German locale. Random ranges then go through format, parse and format again, which ties
 * the two directions together within the precision of the written weights.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/range_text.hpp"
#include "range_builder.hpp"

using namespace brindmoor;
using brindmoor::fixtures::rangeOf;

namespace {

// Fills the weights one by one without going through cells, so each combination gets the same
// value.
HandRange withAll(double weight) {
    HandRange r;
    r.weights.fill(weight);
    return r;
}

// Starts from weight 1 everywhere, matching text in which "random" is followed by a piece that
// overwrites one cell.
HandRange fullExcept(std::string_view cell, double weight) {
    HandRange r = HandRange::full();
    r.setCell(fixtures::cellNamed(cell), weight);
    return r;
}

struct ParseCase {
    const char* text;
    HandRange expected;
};

// An expected value of {} is the empty range. Dashes work in either direction and come in two
// forms: with the same high card the second card runs, as in A9s-A6s, and otherwise both cards
// step down together with the gap kept, as in KQo-87o. A right end without a kind takes the left
// one's, so A9s-A6 means suited. Weights may use any C number form: 0X1.8p5 is 1.5 * 32 = 48, and
// 1e-400 underflows to 0.
std::vector<ParseCase> parseCases() {
    const HandRange aks = rangeOf({{"AKs", 1}});
    const HandRange a9ToA6s = rangeOf({{"A9s", 1}, {"A8s", 1}, {"A7s", 1}, {"A6s", 1}});
    const HandRange allPairs = rangeOf({{"AA", 1}, {"KK", 1}, {"QQ", 1}, {"JJ", 1}, {"TT", 1}, {"99", 1},
                                        {"88", 1}, {"77", 1}, {"66", 1}, {"55", 1}, {"44", 1}, {"33", 1}, {"22", 1}});
    const HandRange qqTo88 = rangeOf({{"QQ", 1}, {"JJ", 1}, {"TT", 1}, {"99", 1}, {"88", 1}});
    return {
        // Nothing.
        {"", {}}, {",,;", {}}, {" ", {}}, {"none", {}}, {"NONE", {}}, {" \n\t;none,", {}},
        // Whole ranges and percents.
        {"random", HandRange::full()}, {"Random", HandRange::full()}, {"100%", HandRange::full()},
        {"ALL", HandRange::full()}, {"any", HandRange::full()}, {"0%", {}},
        {"15%", HandRange::top(15)}, {"12.5%", HandRange::top(12.5)}, {"1e1%", HandRange::top(10)},
        {"15%@50", HandRange::top(15).scaled(0.5)},
        // Two cards.
        {"AhKh", rangeOf({{"AhKh", 1}})}, {"kdah", rangeOf({{"AhKd", 1}})}, {"2c2d", rangeOf({{"2d2c", 1}})},
        // Pairs.
        {"QQ", rangeOf({{"QQ", 1}})}, {"22+", allPairs}, {"AA+", rangeOf({{"AA", 1}})},
        {"QQ-88", qqTo88}, {"88-QQ", qqTo88}, {"qq-88", qqTo88}, {"99-99", rangeOf({{"99", 1}})},
        // Non-pairs.
        {"AK", rangeOf({{"AKs", 1}, {"AKo", 1}})}, {"AKs", aks}, {"KAo", rangeOf({{"AKo", 1}})},
        {"aks", aks}, {"AKS", aks}, {"AKs+", aks},
        {"KQ+", rangeOf({{"KQs", 1}, {"KQo", 1}})},
        {"A9s+", rangeOf({{"A9s", 1}, {"ATs", 1}, {"AJs", 1}, {"AQs", 1}, {"AKs", 1}})},
        {"9Ao+", rangeOf({{"A9o", 1}, {"ATo", 1}, {"AJo", 1}, {"AQo", 1}, {"AKo", 1}})},
        {"A9s-A6s", a9ToA6s}, {"A6s-A9s", a9ToA6s}, {"A9s-A6", a9ToA6s}, {"a9S-6aS", a9ToA6s},
        {"A9-A8", rangeOf({{"A9s", 1}, {"A8s", 1}, {"A9o", 1}, {"A8o", 1}})},
        {"KQo-87o", rangeOf({{"KQo", 1}, {"QJo", 1}, {"JTo", 1}, {"T9o", 1}, {"98o", 1}, {"87o", 1}})},
        {"87s-T9s", rangeOf({{"T9s", 1}, {"98s", 1}, {"87s", 1}})},
        // Weights, separators and whitespace.
        {"AKs@100", aks}, {"AKs@0", {}}, {"AKs@12.5", rangeOf({{"AKs", 12.5 / 100}})},
        {"A K s @ 5 0", rangeOf({{"AKs", 0.5}})}, {"A\u00A0K\u3000s\r", aks},
        {"AKs;KQo\nQJs", rangeOf({{"AKs", 1}, {"KQo", 1}, {"QJs", 1}})},
        {"AA@5e1", rangeOf({{"AA", 0.5}})}, {"AA@0x32", rangeOf({{"AA", 0.5}})},
        {"AA@0X1.8p5", rangeOf({{"AA", 0.48}})}, {"AA@+50", rangeOf({{"AA", 0.5}})},
        {"AA@.5", rangeOf({{"AA", 0.5 / 100}})}, {"AA@50.", rangeOf({{"AA", 0.5}})},
        {"AA@-0", {}}, {"AA@1e-400", {}}, {"AA@00100.000", rangeOf({{"AA", 1}})},
        // Later pieces overwrite earlier ones.
        {"AKs,AKs@0", {}}, {"random,AA@50", fullExcept("AA", 0.5)},
        {"QQ+@50,AA", rangeOf({{"AA", 1}, {"KK", 0.5}, {"QQ", 0.5}})},
        {"QQ+,AKs,AKo@50,Ah5h", rangeOf({{"QQ", 1}, {"KK", 1}, {"AA", 1}, {"AKs", 1}, {"AKo", 0.5}, {"Ah5h", 1}})},
    };
}

// The checks are void functions because ASSERT macros return from the function they are in; a
// fatal failure ends this table but not the calling test.
void checkParse() {
    for (const auto& k : parseCases()) {
        const auto r = RangeText::parse(k.text);
        // The message is evaluated only on failure, so error() is not called on a good result.
        ASSERT_TRUE(r.ok()) << k.text << ": " << r.error().description();
        EXPECT_EQ(*r, k.expected) << k.text;
    }
}

// Starts with the full stop because it follows directly after the quoted piece in the message.
const char* const weightHint = ". Write a weight from 0 to 100, for example AKs@50.";

// The piece is reported with its whitespace removed but its letter case kept: "A K s @ 200" comes
// back as "AKs@200".
struct ErrorCase {
    const char* text;
    RangeTextError::Kind kind;
    const char* piece;
};

// The weight is examined before the hand, so XYZ@200 is a bad weight, not an unknown part.
// Separators split first, so "AKs@50,5" fails on the lone "5", not on a decimal comma. Parsing
// stops at the first bad piece: in "AA,XX,YY@200" the later weight is not reported. KQs-A2s fails
// because its ends share neither a high card nor a gap, and A9-A6s because only the right end
// names a kind.
const ErrorCase errorCases[] = {
    {"none@50", RangeTextError::Kind::badToken, "none@50"},
    {"AKs@", RangeTextError::Kind::badWeight, "AKs@"},
    {"AKs@abc", RangeTextError::Kind::badWeight, "AKs@abc"},
    {"AKs@100.5", RangeTextError::Kind::badWeight, "AKs@100.5"},
    {"AKs@-1", RangeTextError::Kind::badWeight, "AKs@-1"},
    {"A K s @ 200", RangeTextError::Kind::badWeight, "AKs@200"},
    {"XYZ@200", RangeTextError::Kind::badWeight, "XYZ@200"},
    {"AKs@nan", RangeTextError::Kind::badWeight, "AKs@nan"},
    {"AKs@NAN(1)", RangeTextError::Kind::badWeight, "AKs@NAN(1)"},
    {"AKs@inf", RangeTextError::Kind::badWeight, "AKs@inf"},
    {"AKs@-Infinity", RangeTextError::Kind::badWeight, "AKs@-Infinity"},
    {"AKs@1e400", RangeTextError::Kind::badWeight, "AKs@1e400"},
    {"AKs@0x", RangeTextError::Kind::badWeight, "AKs@0x"},
    {"AKs@0x-1", RangeTextError::Kind::badWeight, "AKs@0x-1"},
    {"AKs@5e", RangeTextError::Kind::badWeight, "AKs@5e"},
    {"AKs@+-5", RangeTextError::Kind::badWeight, "AKs@+-5"},
    {"AKs@50%", RangeTextError::Kind::badWeight, "AKs@50%"},
    {"AKs@50@50", RangeTextError::Kind::badWeight, "AKs@50@50"},
    {"AKs@5\u0660", RangeTextError::Kind::badWeight, "AKs@5\u0660"},
    {"AKs@50,5", RangeTextError::Kind::badToken, "5"},
    {"101%", RangeTextError::Kind::badToken, "101%"},
    {"%", RangeTextError::Kind::badToken, "%"},
    {"nan%", RangeTextError::Kind::badToken, "nan%"},
    {"-1%", RangeTextError::Kind::badToken, "-1%"},
    {"AhAh", RangeTextError::Kind::badToken, "AhAh"},
    {"A", RangeTextError::Kind::badToken, "A"},
    {"@50", RangeTextError::Kind::badToken, "@50"},
    {"Xx", RangeTextError::Kind::badToken, "Xx"},
    {"10s", RangeTextError::Kind::badToken, "10s"},
    {"QQs", RangeTextError::Kind::badToken, "QQs"},
    {"QQ+s", RangeTextError::Kind::badToken, "QQ+s"},
    {"QQ-8", RangeTextError::Kind::badToken, "QQ-8"},
    {"QQ-87", RangeTextError::Kind::badToken, "QQ-87"},
    {"AK+s", RangeTextError::Kind::badToken, "AK+s"},
    {"AKx", RangeTextError::Kind::badToken, "AKx"},
    {"AK-", RangeTextError::Kind::badToken, "AK-"},
    {"A9-A6s", RangeTextError::Kind::badToken, "A9-A6s"},
    {"A9s-A6o", RangeTextError::Kind::badToken, "A9s-A6o"},
    {"A9s-A6x", RangeTextError::Kind::badToken, "A9s-A6x"},
    {"A9s-A6s+", RangeTextError::Kind::badToken, "A9s-A6s+"},
    {"A9s-66", RangeTextError::Kind::badToken, "A9s-66"},
    {"A9s-AX", RangeTextError::Kind::badToken, "A9s-AX"},
    {"KQs-A2s", RangeTextError::Kind::badToken, "KQs-A2s"},
    {"AA,XX,YY@200", RangeTextError::Kind::badToken, "XX"},
    {"A♥K♥", RangeTextError::Kind::badToken, "A♥K♥"},
};

void checkErrors() {
    for (const auto& k : errorCases) {
        const auto r = RangeText::parse(k.text);
        ASSERT_FALSE(r.ok()) << k.text;
        EXPECT_EQ(r.error(), (RangeTextError{k.kind, k.piece})) << k.text;
        // Any kind other than badToken is expected to have the weight message, so a third kind
        // would need its own branch here.
        const std::string expected = k.kind == RangeTextError::Kind::badToken
                                         ? std::string("Unknown range part: ") + k.piece
                                         : std::string("Bad weight in ") + k.piece + weightHint;
        EXPECT_EQ(r.error().description(), expected) << k.text;
    }
}

struct FormatCase {
    HandRange range;
    const char* text;
};

// Whole cells come first, higher weights before lower, then single combinations of partly held
// cells. A run that reaches its top hand is written with a plus (AQs+), any other with a dash
// (JJ-99). Runs share a high card, so T9o and 98o stay separate. Suited and offsuit runs of equal
// weight merge into one without a suffix. The @ is left out only for a weight of exactly 1:
// 0.9999999999 is written as JJ@100.
std::vector<FormatCase> formatCases() {
    return {
        {HandRange::full(), "random"},
        {HandRange::empty(), ""},
        {withAll(0.5), "22+@50,A2+@50,K2+@50,Q2+@50,J2+@50,T2+@50,92+@50,82+@50,72+@50,62+@50,52+@50,42+@50,32@50"},
        {rangeOf({{"QQ", 1}, {"KK", 1}, {"AA", 1}, {"AKs", 1}, {"AKo", 0.5}, {"Ah5h", 1}}), "QQ+,AKs,AKo@50,Ah5h"},
        {rangeOf({{"AQs", 1}, {"AKs", 1}}), "AQs+"},
        {rangeOf({{"AKs", 1}, {"AJs", 1}}), "AKs,AJs"},
        {rangeOf({{"Ah5h", 0.5}}), "Ah5h@50"},
        {rangeOf({{"JJ", 1}, {"TT", 1}, {"99", 1}, {"77", 1}, {"33", 0.5}, {"22", 0.5}}), "JJ-99,77,33-22@50"},
        {rangeOf({{"A9s", 1}, {"A8s", 1}, {"A7s", 1}, {"A9o", 1}, {"A8o", 1}, {"A7o", 1}}), "A9-A7"},
        {rangeOf({{"A9s", 1}, {"A8s", 1}, {"A7s", 1}}), "A9s-A7s"},
        {rangeOf({{"AKs", 1}, {"AQs", 1}, {"AJs", 1}, {"AKo", 1}, {"A2s", 1}}), "AJs+,A2s,AKo"},
        {rangeOf({{"KQs", 1}, {"KQo", 1}, {"T9o", 0.25}, {"98o", 0.25}}), "KQ,T9o@25,98o@25"},
        {rangeOf({{"AA", 1.0 / 3}, {"KK", 0.125}, {"QQ", 0.001}, {"JJ", 0.9999999999}, {"TT", 4e-7}, {"99", 1.5}}),
         "99@150,JJ@100,AA@33.3333,KK@12.5,QQ@0.1,TT@0"},
        {rangeOf({{"AA", 1}, {"KK", 0.5}, {"AhKh", 1}, {"AsKs", 0.5}, {"AdKc", 0.75}}), "AA,KK@50,AhKh,AsKs@50,AdKc@75"},
        {rangeOf({{"AA", 1}, {"AsAh", 0}}), "AdAc,AhAc,AsAc,AhAd,AsAd"},
    };
}

void checkFormat() {
    // The whole string is compared, so the order of the pieces matters as much as their content.
    for (const auto& k : formatCases()) EXPECT_EQ(RangeText::format(k.range), k.text);
}

// Weights the writer keeps: four decimals of a percent.
constexpr double precision = 0.5e-6 + 1e-12;

void expectNear(const HandRange& a, const HandRange& b, const std::string& text) {
    // The allowance is half of the last written place plus a little for arithmetic: four decimals
    // of a percent are steps of 1e-6 in weight. The check stops at the first combination that is
    // off, so one bad cell does not flood the output.
    for (size_t i = 0; i < a.weights.size(); ++i)
        ASSERT_NEAR(a.weights[i], b.weights[i], precision) << Combos::name(static_cast<int>(i)) << " in " << text;
}

// Random ranges of whole cells and of mixed cells, with the grid's weights and
// arbitrary ones that the writer tells apart.
HandRange randomRange(std::mt19937_64& rng) {
    std::vector<double> weights = {0, 0.25, 0.5, 0.75, 1};
    // The lower bound of 1e-4 is 0.01%, well above the point where the writer would round a weight
    // to 0.
    std::uniform_real_distribution<double> any(1e-4, 1.0);
    while (weights.size() < 9) {
        const double w = any(rng);
        bool apart = true;
        // Two weights that print alike would stay separate pieces in the first text but merge
        // after reading, and the second text would then differ. A distance of 1e-5 is ten times
        // the written step, so this cannot happen. Comparing with the fixed weights also keeps
        // clear of 1, which is written without a suffix.
        for (double x : weights) apart = apart && std::fabs(x - w) > 1e-5;
        if (apart) weights.push_back(w);
    }
    // The five grid weights and four random ones are equally likely, and 0 is among them, so a
    // chosen cell or combination can still end up empty.
    const auto pick = [&] { return weights[rng() % weights.size()]; };
    HandRange r;
    const int style = static_cast<int>(rng() % 3);  // sparse, dense, or mostly mixed cells
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        const auto roll = rng() % 10;
        // Seven cells in ten are left at weight 0 in the sparse style, which breaks up the runs.
        if (style == 0 && roll < 7) continue;
        if (style == 2 && roll < 6) {
            // Each combination draws its own weight, which forces the writer to list the cell by
            // combinations.
            for (const auto c : Combos::byCell(cell)) r.weights[static_cast<size_t>(c)] = pick();
        } else {
            r.setCell(cell, pick());
        }
    }
    return r;
}

}  // namespace

TEST(RangeText, ParsesEveryForm) { checkParse(); }

TEST(RangeText, ReportsTheFirstBadPiece) { checkErrors(); }

TEST(RangeText, FormatsCanonically) { checkFormat(); }

// Shows which differences of spelling disappear: order, spacing, separators and split kinds, so
// A2s+ with A2o+ becomes A2+. Lowering AA to 50 takes it out of the pairs, which then no longer
// reach the top and read KK-22.
TEST(RangeText, CanonicalTextOfParsedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"AKs,QQ+,AKo@50,Ah5h", "QQ+,AKs,AKo@50,Ah5h"},
        {"T9s, 22+ ,A2s+;A2o+", "22+,A2+,T9s"},
        {"random,AA@50", "KK-22,A2+,K2+,Q2+,J2+,T2+,92+,82+,72+,62+,52+,42+,32,AA@50"},
        {"AA@33.33333333", "AA@33.3333"},
        {"none", ""},
    };
    for (auto [text, canonical] : cases) {
        const auto r = RangeText::parse(text);
        ASSERT_TRUE(r.ok()) << text;
        EXPECT_EQ(RangeText::format(*r), canonical) << text;
    }
}

TEST(RangeText, RoundTripsRandomRanges) {
    // A fixed seed makes a failure repeatable, and the text in the messages is enough to replay it
    // alone.
    std::mt19937_64 rng(20261216);
    for (int trial = 0; trial < 300; ++trial) {
        const HandRange r = randomRange(rng);
        const std::string text = RangeText::format(r);
        const auto back = RangeText::parse(text);
        // Stops the test before back is dereferenced below.
        ASSERT_TRUE(back.ok()) << text << ": " << back.error().description();
        expectNear(*back, r, text);
        // The weights may move by rounding, but the text may not: writing what was read must give
        // the same text again.
        EXPECT_EQ(RangeText::format(*back), text);
    }
}

TEST(RangeText, TinyAndLargeWeights) {
    // A third comes back to the writer's precision, 0.99999 as written.
    auto r = RangeText::parse(RangeText::format(rangeOf({{"AA", 1.0 / 3}, {"KK", 0.99999}})));
    ASSERT_TRUE(r.ok());
    // The cell sum covers six combinations, each read back as 0.333333, so the tolerance applies
    // to the rounded weight and not to a true third.
    EXPECT_NEAR(r->cellWeight(fixtures::cellNamed("AA")), 6 * 0.333333, 1e-12);
    EXPECT_NEAR(r->cellWeight(fixtures::cellNamed("KK")), 6 * 0.99999, 1e-12);
    // Below half a millionth a weight is written as 0 and comes back empty.
    r = RangeText::parse(RangeText::format(rangeOf({{"AA", 4.9e-7}})));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, HandRange::empty());
    // A weight above 1 is written above 100, which reading refuses.
    const std::string big = RangeText::format(HandRange::full().scaled(1.5));
    // The comparison stops after the first piece, because the weight suffix is the point here and
    // the rest repeats it.
    EXPECT_EQ(big.substr(0, 8), "22+@150,");
    EXPECT_FALSE(RangeText::parse(big).ok());
}

TEST(RangeText, IgnoresTheLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    checkParse();
    checkErrors();
    checkFormat();
    // A short run with its own seed adds weights with many decimals, which the fixed tables
    // contain few of.
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        const HandRange r = randomRange(rng);
        const auto back = RangeText::parse(RangeText::format(r));
        ASSERT_TRUE(back.ok());
        expectNear(*back, r, RangeText::format(r));
    }
    std::setlocale(LC_ALL, "C");
}
