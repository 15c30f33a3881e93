#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/letter_case.hpp"

using namespace brindmoor;

namespace {

TEST(LetterCase, MapsEveryScriptWithoutTheLocale) {
    struct Case {
        std::string text, lower, upper;
    };
    const std::vector<Case> cases = {
        {"BTN open", "btn open", "BTN OPEN"},
        {"Müller ÄÖÜ", "müller äöü", "MÜLLER ÄÖÜ"},
        {"straße", "straße", "STRASSE"},
        {"İstanbul", "i\u0307stanbul", "İSTANBUL"},
        {"ΣΊΣΥΦΟΣ", "σίσυφοσ", "ΣΊΣΥΦΟΣ"},
        {"Дом", "дом", "ДОМ"},
        {"Ǆ ǅ ǆ", "ǆ ǆ ǆ", "Ǆ Ǆ Ǆ"},
        {"ﬁ", "ﬁ", "FI"},
        {"3-bet @50 ♠", "3-bet @50 ♠", "3-BET @50 ♠"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LetterCase::lower(c.text), c.lower) << c.text;
        EXPECT_EQ(LetterCase::upper(c.text), c.upper) << c.text;
    }
    EXPECT_EQ(LetterCase::lower(std::string("A\xff")), "a\uFFFD");
    // Bad bytes anywhere, a U+FFFD of the text's own, and a sequence cut at the end.
    EXPECT_EQ(LetterCase::lower(std::string("\xC3\x84\xff" "B\xEF\xBF\xBD\xC3")), "ä\uFFFDb\uFFFD\uFFFD");
}

// Two texts compare equal ignoring case exactly when their lower cases are equal,
// wherever they first differ: in a code point of several bytes, one that maps to
// several, a byte that starts no valid sequence, or at the end of one of them.
TEST(LetterCase, ComparesIgnoringCaseAsTheLowerCasesCompare) {
    const std::string longStart = "a" + std::string(400, 'x');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BTN open", "btn OPEN"},
        {"BTN open", "BTN open"},
        {"BTN open", "BTN opens"},
        {"", ""},
        {"", "a"},
        {"Müller", "MÜLLER"},
        {"xÄ", "xä"},
        {"xÄ", "xå"},
        {"İstanbul", "i\u0307stanbul"},
        {"İstanbul", "istanbul"},
        {"straße", "STRASSE"},
        {"é", "e\u0301"},
        {"Ǆ", "ǅ"},
        {std::string("A\xff"), std::string("a\xfe")},
        {std::string("x\xC3"), std::string("X\xC3\xA4")},
        {std::string("\xC3\xA4"), std::string("\xC3" "A")},
        {std::string("\xE2\x82"), std::string("\xE2\x82\xAC")},
        {longStart + "Q", longStart + "q"},
        {longStart + "Q", longStart + "r"},
    };
    for (const auto& [a, b] : cases) {
        const bool expected = LetterCase::lower(a) == LetterCase::lower(b);
        EXPECT_EQ(LetterCase::equalIgnoringCase(a, b), expected) << a << " / " << b;
        EXPECT_EQ(LetterCase::equalIgnoringCase(b, a), expected) << b << " / " << a;
    }
    // Both answers occur.
    EXPECT_TRUE(LetterCase::equalIgnoringCase("İstanbul", "i\u0307STANBUL"));
    EXPECT_FALSE(LetterCase::equalIgnoringCase("straße", "STRASSE"));
}

}  // namespace
