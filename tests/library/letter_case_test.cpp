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
}

}  // namespace
