#pragma once
// The range-pack text format: one saved range a line ("name [tags]: range text"),
// comment lines starting with "#", and the directives "positions" and "based on".
// Reading never fails: a bad line becomes one message in the pack's errors. The
// writers change only the line of the range they write or remove and keep every
// other line byte for byte. Also the merge of a pack based on a starter pack.
// Everything here works on texts only.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/range_pack.hpp"
#include "library/saved_range.hpp"

namespace brindmoor::RangeLibrary {

// The first lines of every new pack file.
inline constexpr std::string_view header =
    "# Brindmoor range pack. One range on each line: name: range\n"
    "# Spot names: \"BTN open\", \"BB call vs BTN\", \"SB 3-bet vs CO\", \"CO call vs BTN 3-bet\".\n"
    "# Other names are kept as free ranges. Tags go in square brackets: \"Nit 3-bet [read]: QQ+,AKs\".\n"
    "# A line that starts with # is a comment.\n";

// The positions of a pack without a positions line: eight seats, first to act first.
inline constexpr std::array<std::string_view, 8> positions8{"UTG", "UTG1", "LJ", "HJ", "CO", "BTN", "SB", "BB"};

// The names of the directive lines, lower case.
inline constexpr std::array<std::string_view, 2> directives{"positions", "based on"};

// positions8 as a list of texts.
std::vector<std::string> defaultPositions();

// A directive or range line taken apart.
struct SplitLine {
    std::string name;
    std::vector<std::string> tags;
    std::string body;
    bool operator==(const SplitLine&) const = default;
};

// One line taken apart; none for a blank or comment line. Directive lines are split
// like range lines.
std::optional<SplitLine> split(std::string_view line);

// A tags text cut at commas, each piece trimmed of tabs and spaces, empty pieces
// dropped: "read, 3-bet," gives "read" and "3-bet".
std::vector<std::string> splitTags(std::string_view text);

// Whether a text holds nothing but tabs and spaces (line breaks count as content).
bool isBlank(std::string_view text);

// Whether a name, compared ignoring case, names a directive.
bool isDirective(std::string_view name);

// A whole pack text read as the pack of that name. A byte-order mark at the start of
// the text is not part of its first line.
RangePack parse(std::string_view pack, std::string_view text, RangeOrigin origin);

// A range or tag name made safe for a pack line: no ":", "[", "]", "#" or line
// breaks, words joined by one space.
std::string cleanName(std::string_view name);

// One pack line, without line break: "Nit 3-bet [read]: QQ+,AKs".
std::string line(std::string_view name, std::span<const std::string> tags, std::string_view rangeText);

// The pack text with the range's line replaced (the first line whose name, as read,
// equals the cleaned name ignoring case) or appended. An empty text starts as the
// header. The result ends with a line break. A byte-order mark at the start stays.
std::string upsert(std::string_view text, std::string_view name, std::span<const std::string> tags,
                   std::string_view rangeText);

// The pack text with the line of the range that parse() reads under that name
// (ignoring case) given the new range text, whatever cleanName() would make of the
// name: the line keeps its name as written, and everything before its colon when the
// tags are the line's own. None when no line is read under that name. The result
// ends with a line break.
std::optional<std::string> replaceAsRead(std::string_view text, std::string_view name, std::span<const std::string> tags,
                                         std::string_view rangeText);

// The pack text without the lines of that name (ignoring case).
std::string remove(std::string_view text, std::string_view name);

// The search of the library: every word of the query occurs in the pack name, name
// and tags, ignoring case and "-". A query without words matches nothing.
bool matches(const SavedRange& range, std::string_view query);
// The same in two steps, so that a search through many ranges reads each range's
// names once, not once a query: what the search looks through in a range (its pack
// name, name and tags, lower case, without "-"), the words it looks for (the query's,
// lower case, without "-"), and whether a range's search text holds them all.
std::string searchText(const SavedRange& range);
std::vector<std::string> searchWords(std::string_view query);
bool matches(std::string_view searchText, const std::vector<std::string>& words);

// A pack name made safe for a file name: ASCII letters, digits, "-", "_", " " and
// ".", without spaces and full stops at either end.
std::string cleanPackName(std::string_view name);

// A user pack based on a starter pack, with every starter range in the starter's
// order (the user's range of the same name in its place) and the user's other ranges
// after them.
RangePack merge(const RangePack& starter, const RangePack& mine);

// The number of lines of a text as its user counts them: every line break ends a line
// (CR LF ends one), and text after the last break is one more line. So a final break
// starts no line, and an empty text has none. (The reader numbers its lines apart:
// there a CR LF ends a line and an empty one.)
size_t lineCount(std::string_view text);

}  // namespace brindmoor::RangeLibrary
