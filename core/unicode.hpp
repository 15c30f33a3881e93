#pragma once
// UTF-8 text as code points: every text in the program is UTF-8, and a
// "character" of user input is one Unicode code point.

#include <string>
#include <string_view>
#include <vector>

namespace brindmoor::Unicode {

// Reads the code point that starts at text[i] into `out` and moves i past it; false
// for a byte that starts no valid sequence, which i then moves past alone.
bool next(std::string_view text, size_t& i, char32_t& out);
// Decodes UTF-8; a byte that starts no valid sequence becomes U+FFFD.
std::u32string decode(std::string_view text);
// Decodes UTF-8; false when the text is not valid UTF-8.
bool decodeStrict(std::string_view text, std::u32string& out);
// Whether the text is valid UTF-8, without decoding it anywhere.
bool isValid(std::string_view text);
std::string encode(std::u32string_view text);
std::string encode(char32_t c);

// The Unicode White_Space property.
constexpr bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The White_Space characters that end a line: LF, VT, FF, CR, NEL, LS and PS.
constexpr bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// White_Space other than the line breaks (tab and the space separators): the blanks
// that may stand around a value typed on one line, a pasted no-break or em space too.
constexpr bool isBlank(char32_t c) { return isWhitespace(c) && !isLineBreak(c); }

// Leading and trailing White_Space removed.
std::string trim(std::string_view text);
// Leading and trailing blanks (isBlank) removed; line breaks stay.
std::string trimBlanks(std::string_view text);

}  // namespace brindmoor::Unicode
