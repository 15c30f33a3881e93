/*
 * Checks strict and lenient UTF-8 decoding, and two trims that differ in whether they strip line
 * breaks from the ends.
 */
#include <gtest/gtest.h>

#include "core/unicode.hpp"

using namespace brindmoor;

TEST(Unicode, RoundTripAndInvalidBytes) {
    const std::string text = "a\u00e9\u2665\U0001F0A1";
    EXPECT_EQ(Unicode::encode(Unicode::decode(text)), text);
    // The characters take 1, 2, 3 and 4 bytes, so 10 bytes decode to 4 code points.
    EXPECT_EQ(Unicode::decode(text).size(), 4u);
    std::u32string out;
    EXPECT_TRUE(Unicode::decodeStrict(text, out));
    EXPECT_FALSE(Unicode::decodeStrict("a\xff", out));
    EXPECT_FALSE(Unicode::decodeStrict("\xc0\xaf", out));  // overlong
    // The last two are the surrogate U+D800 and a three-byte sequence cut after two bytes.
    for (std::string_view bad : {"a\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82"}) EXPECT_FALSE(Unicode::isValid(bad));
    EXPECT_TRUE(Unicode::isValid(text));
    EXPECT_TRUE(Unicode::isValid(""));
    EXPECT_EQ(Unicode::decode("a\xff"), U"a\uFFFD");
}

TEST(Unicode, Trim) {
    EXPECT_EQ(Unicode::trim("  \u00A0x y\u3000\n"), "x y");
    EXPECT_EQ(Unicode::trim(" \t "), "");
    // A malformed byte survives trimming unchanged, where decode would give U+FFFD.
    EXPECT_EQ(Unicode::trim(" a\xff "), "a\xff");
}

TEST(Unicode, TrimBlanksKeepsLineBreaks) {
    // U+0085, U+2028, U+2029, vertical tab and form feed count as line breaks here, so they stay.
    const std::pair<const char*, const char*> cases[] = {
        {" \t\u00a0x y\u2003\u3000", "x y"},
        {"\u202f\u205f\u1680\u2000x\u200a", "x"},
        {"x\n", "x\n"},
        {"\r\nx", "\r\nx"},
        {"\u0085x\u2028\u2029", "\u0085x\u2028\u2029"},
        {"\vx\f", "\vx\f"},
        {" \u00a0 ", ""},
        {" a\xff ", "a\xff"},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(Unicode::trimBlanks(text), trimmed) << text;
    EXPECT_TRUE(Unicode::isBlank(U'\u00a0'));
    EXPECT_FALSE(Unicode::isBlank(U'\n'));
    EXPECT_FALSE(Unicode::isBlank(U'x'));
}
