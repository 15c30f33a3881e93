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

}  // namespace brindmoor::LetterCase
