#pragma once
// Upper and lower case of UTF-8 text by the full, context-free case mappings of the
// Unicode Character Database ("ß" upper-cases to "SS", "İ" lower-cases to "i̇").
// Nothing depends on the user's locale. Invalid UTF-8 bytes become U+FFFD.

#include <string>
#include <string_view>

namespace brindmoor::LetterCase {

std::u32string lower(std::u32string_view text);
std::u32string upper(std::u32string_view text);
std::string lower(std::string_view text);
std::string upper(std::string_view text);

// Whether two texts have the same lower case, as lower(a) == lower(b) says. Only what
// follows their first differing byte is mapped, code point by code point, and only up
// to the first difference: texts that differ early, or not at all, cost little
// whatever their length.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace brindmoor::LetterCase
