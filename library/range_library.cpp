#include "library/range_library.hpp"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_map>

#include "core/range_text.hpp"
#include "core/unicode.hpp"
#include "library/letter_case.hpp"

namespace brindmoor::RangeLibrary {

namespace {

// The text without the blanks (tab and the space separators) at its ends: what
// trimming removes inside a line.
std::u32string_view trimmed(std::u32string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && Unicode::isBlank(s[begin])) ++begin;
    while (end > begin && Unicode::isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::vector<std::string> tagsOf(std::u32string_view tags) {
    std::vector<std::string> out;
    while (true) {
        const size_t comma = tags.find(U',');
        const std::u32string_view tag = trimmed(tags.substr(0, comma));
        if (!tag.empty()) out.push_back(Unicode::encode(tag));
        if (comma == std::u32string_view::npos) break;
        tags.remove_prefix(comma + 1);
    }
    return out;
}

// The length in bytes of the line break at text[i], or 0. With crlfTogether a CR LF
// pair is one break; otherwise each of the two ends a line.
size_t breakLength(std::string_view text, size_t i, bool crlfTogether) {
    const auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0; };
    const unsigned char b = byte(i);
    if (b == 0x0D && crlfTogether && byte(i + 1) == 0x0A) return 2;
    if (b >= 0x0A && b <= 0x0D) return 1;
    if (b == 0xC2 && byte(i + 1) == 0x85) return 2;                                           // U+0085
    if (b == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) return 3;  // U+2028, U+2029
    return 0;
}

// A line and the break that ends it (empty for the last line).
struct Segment {
    std::string_view content;
    std::string_view end;
};

// The lines of a text, the last one after the last break (possibly empty), so an
// empty text is one empty line. The bytes of all segments together are the text.
std::vector<Segment> cutLines(std::string_view text, bool crlfTogether) {
    std::vector<Segment> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        const size_t n = breakLength(text, i, crlfTogether);
        if (n == 0) {
            ++i;
            continue;
        }
        lines.push_back({text.substr(start, i - start), text.substr(i, n)});
        i += n;
        start = i;
    }
    lines.push_back({text.substr(start), {}});
    return lines;
}

bool endsWithLineBreak(std::string_view text) {
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}})
        if (text.size() >= n && breakLength(text, text.size() - n, false) == n) return true;
    return false;
}

std::string join(const std::vector<Segment>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l.content;
        out += l.end;
    }
    return out;
}

// The byte-order mark that some editors put at the start of a UTF-8 file: not part of
// the first line when reading, kept in front of the text when writing.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view markOf(std::string_view text) {
    return text.starts_with(byteOrderMark) ? text.substr(0, byteOrderMark.size()) : std::string_view();
}

std::string numberText(size_t n) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
}

// The positions of a positions line: pieces at "," and whitespace, upper-cased; none
// unless there are at least two and no two are equal.
std::optional<std::vector<std::string>> positionsOf(std::string_view body) {
    std::vector<std::string> pieces;
    std::u32string piece;
    const auto flush = [&] {
        if (!piece.empty()) pieces.push_back(Unicode::encode(LetterCase::upper(piece)));
        piece.clear();
    };
    for (char32_t c : Unicode::decode(body)) {
        if (c == U',' || Unicode::isWhitespace(c)) flush();
        else piece.push_back(c);
    }
    flush();
    if (pieces.size() < 2) return std::nullopt;
    const std::set<std::string> distinct(pieces.begin(), pieces.end());
    if (distinct.size() != pieces.size()) return std::nullopt;
    return pieces;
}

// The tags as a pack line writes them, " [a, b]", or nothing when no tag is left:
// each one cleaned like a name, with its commas turned into spaces.
std::string tagsPart(std::span<const std::string> tags) {
    std::string out;
    for (const auto& tag : tags) {
        std::string cleaned = cleanName(tag);
        std::replace(cleaned.begin(), cleaned.end(), ',', ' ');
        if (cleaned.empty()) continue;
        out += out.empty() ? " [" : ", ";
        out += cleaned;
    }
    if (!out.empty()) out += "]";
    return out;
}

// The index of the first segment whose name, as the reader takes it, is the key
// ignoring case. A line whose name only cleans to the key ("Nit #2" for "Nit 2") is
// another range and never matches.
std::optional<size_t> lineOfName(const std::vector<Segment>& lines, const std::string& key) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto part = split(lines[i].content);
        if (part && LetterCase::lower(part->name) == key) return i;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> defaultPositions() { return {positions8.begin(), positions8.end()}; }

std::vector<std::string> splitTags(std::string_view text) { return tagsOf(Unicode::decode(text)); }

bool isBlank(std::string_view text) { return trimmed(Unicode::decode(text)).empty(); }

std::optional<SplitLine> split(std::string_view line) {
    const std::u32string decoded = Unicode::decode(line);
    const std::u32string_view text = trimmed(decoded);
    if (text.empty() || text.front() == U'#') return std::nullopt;

    SplitLine out;
    const size_t colon = text.find(U':');
    if (colon == std::u32string_view::npos) {
        out.name = Unicode::encode(text);
        return out;
    }
    const std::u32string_view head = trimmed(text.substr(0, colon));
    out.body = Unicode::encode(trimmed(text.substr(colon + 1)));
    if (!head.empty() && head.back() == U']') {
        const size_t open = head.rfind(U'[');
        if (open != std::u32string_view::npos) {
            out.tags = tagsOf(head.substr(open + 1, head.size() - open - 2));
            out.name = Unicode::encode(trimmed(head.substr(0, open)));
            return out;
        }
    }
    out.name = Unicode::encode(head);
    return out;
}

bool isDirective(std::string_view name) {
    // The directives are lower case already.
    return std::any_of(directives.begin(), directives.end(),
                       [&](std::string_view directive) { return LetterCase::equalIgnoringCase(name, directive); });
}

RangePack parse(std::string_view pack, std::string_view text, RangeOrigin origin) {
    RangePack out{std::string(pack), defaultPositions(), {}, {}, std::nullopt};
    const auto lines = cutLines(text.substr(markOf(text).size()), false);
    std::vector<std::optional<SplitLine>> parts;
    parts.reserve(lines.size());
    for (const auto& l : lines) parts.push_back(split(l.content));

    for (const auto& part : parts) {
        if (!part) continue;
        const std::string name = LetterCase::lower(part->name);
        if (name == directives[0]) {
            if (auto positions = positionsOf(part->body)) out.positions = std::move(*positions);
        } else if (name == directives[1]) {
            if (!part->body.empty()) out.basedOn = part->body;
        }
    }

    // Nothing is reserved ahead: a saved range is a large value, and most lines of a
    // hostile file may be rejected.
    std::set<std::string> taken;
    const SpotPositions positions(out.positions);
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (!part || isDirective(part->name)) continue;
        const std::string prefix = "Line " + numberText(i + 1) + ": ";
        const std::string key = LetterCase::lower(part->name);
        if (part->name.empty()) {
            out.errors.push_back(prefix + "the name is missing.");
        } else if (part->body.empty()) {
            out.errors.push_back(prefix + part->name + " has no range.");
        } else if (taken.contains(key)) {
            out.errors.push_back(prefix + "the name " + part->name + " is there two times.");
        } else if (auto range = RangeText::parse(part->body); !range) {
            out.errors.push_back(prefix + range.error().description());
        } else {
            taken.insert(key);
            out.ranges.emplace_back(out.name, part->name, part->tags, *range, Spot::parse(part->name, positions),
                                    origin, false);
        }
    }
    return out;
}

namespace {

// Whether cleaning leaves a name as it is: valid UTF-8 without the characters cleaning
// drops, and its words one space apart, none before the first or after the last. Such
// a name is only read, never built again.
bool isClean(std::string_view name) {
    bool spaceMayFollow = false;
    for (size_t i = 0; i < name.size();) {
        char32_t c = static_cast<unsigned char>(name[i]);
        // ASCII, as most of a name is, is read in place.
        if (c < 0x80) ++i;
        else if (!Unicode::next(name, i, c)) return false;
        if (c == U':' || c == U'[' || c == U']' || c == U'#') return false;
        if (c == U' ') {
            if (!spaceMayFollow) return false;
            spaceMayFollow = false;
        } else {
            if (Unicode::isWhitespace(c)) return false;
            spaceMayFollow = true;
        }
    }
    return spaceMayFollow || name.empty();
}

}  // namespace

std::string cleanName(std::string_view name) {
    if (isClean(name)) return std::string(name);
    std::string out;
    std::u32string word;
    const auto flush = [&] {
        if (word.empty()) return;
        if (!out.empty()) out += ' ';
        out += Unicode::encode(word);
        word.clear();
    };
    for (char32_t c : Unicode::decode(name)) {
        if (c == U':' || c == U'[' || c == U']' || c == U'#' || Unicode::isLineBreak(c)) continue;
        if (Unicode::isWhitespace(c)) flush();
        else word.push_back(c);
    }
    flush();
    return out;
}

std::string line(std::string_view name, std::span<const std::string> tags, std::string_view rangeText) {
    return cleanName(name) + tagsPart(tags) + ": " + std::string(rangeText);
}

std::string upsert(std::string_view text, std::string_view name, std::span<const std::string> tags,
                   std::string_view rangeText) {
    const std::string newLine = line(name, tags, rangeText);
    const std::string key = LetterCase::lower(cleanName(name));
    const std::string_view mark = markOf(text);
    text.remove_prefix(mark.size());
    auto lines = cutLines(text.empty() ? header : text, true);

    std::string out(mark);
    if (const auto at = lineOfName(lines, key)) {
        lines[*at].content = newLine;
        out += join(lines);
        if (!endsWithLineBreak(out)) out += '\n';
        return out;
    }
    while (!lines.empty() && isBlank(lines.back().content)) lines.pop_back();
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = "\n";
    out += join(lines);
    out += newLine;
    out += '\n';
    return out;
}

std::optional<std::string> replaceAsRead(std::string_view text, std::string_view name, std::span<const std::string> tags,
                                         std::string_view rangeText) {
    const std::string key = LetterCase::lower(name);
    const std::string_view mark = markOf(text);
    auto lines = cutLines(text.substr(mark.size()), true);
    // The reader takes the first line of a name whose range it can read; the lines of
    // that name before it do not hold the name.
    for (auto& l : lines) {
        const auto part = split(l.content);
        if (!part || part->body.empty() || isDirective(part->name) || LetterCase::lower(part->name) != key) continue;
        if (!RangeText::parse(part->body).ok()) continue;
        std::string head;
        if (part->tags == std::vector<std::string>(tags.begin(), tags.end())) {
            // Name and tags as they are: everything up to the colon stays byte for byte.
            head = std::string(l.content.substr(0, l.content.find(':') + 1)) + " ";
        } else {
            // The name as read with the new tags; a name that ends in a bracketed part
            // gets an empty tag list, so that its brackets are not read as tags.
            const std::string written = tagsPart(tags);
            const bool bracketed = part->name.ends_with(']') && part->name.find('[') != std::string::npos;
            head = part->name + (written.empty() && bracketed ? " []" : written) + ": ";
        }
        const std::string replaced = head + std::string(rangeText);
        l.content = replaced;
        std::string out(mark);
        out += join(lines);
        if (!endsWithLineBreak(out)) out += '\n';
        return out;
    }
    return std::nullopt;
}

std::string remove(std::string_view text, std::string_view name) {
    const std::string key = LetterCase::lower(name);
    const std::string_view mark = markOf(text);
    std::vector<Segment> kept;
    for (const auto& l : cutLines(text.substr(mark.size()), true)) {
        const auto part = split(l.content);
        if (part && LetterCase::lower(part->name) == key) continue;
        kept.push_back(l);
    }
    return std::string(mark) + join(kept);
}

namespace {

std::string withoutHyphens(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    return s;
}

}  // namespace

std::string searchText(const SavedRange& range) {
    // Part by part: a blank between two parts ends any sequence of bytes of the one
    // before, so each lowers as the whole text would.
    std::string searched = LetterCase::lower(range.pack());
    const auto add = [&](std::string_view part) {
        searched += ' ';
        searched += LetterCase::lower(part);
    };
    add(range.name());
    for (const auto& tag : range.tags()) add(tag);
    searched.erase(std::remove(searched.begin(), searched.end(), '-'), searched.end());
    return searched;
}

std::vector<std::string> searchWords(std::string_view query) {
    std::vector<std::string> words;
    std::u32string word;
    const auto flush = [&] {
        if (!word.empty()) words.push_back(Unicode::encode(word));
        word.clear();
    };
    for (char32_t c : Unicode::decode(withoutHyphens(LetterCase::lower(query)))) {
        if (Unicode::isWhitespace(c)) flush();
        else word.push_back(c);
    }
    flush();
    return words;
}

bool matches(std::string_view searchText, const std::vector<std::string>& words) {
    return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) {
        return searchText.find(w) != std::string_view::npos;
    });
}

bool matches(const SavedRange& range, std::string_view query) {
    return matches(searchText(range), searchWords(query));
}

std::string cleanPackName(std::string_view name) {
    std::string kept;
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '_' || c == ' ' || c == '.';
        if (allowed) kept += c;
    }
    const size_t begin = kept.find_first_not_of(" .");
    if (begin == std::string::npos) return {};
    const size_t end = kept.find_last_not_of(" .");
    return kept.substr(begin, end - begin + 1);
}

RangePack merge(const RangePack& starter, const RangePack& mine) {
    RangePack out{mine.name, starter.positions, {}, mine.errors, starter.name};
    out.ranges.reserve(starter.ranges.size() + mine.ranges.size());
    // The place of the first entry of each name (lower case) in the list built so far,
    // which is what a search from the front would find.
    std::unordered_map<std::string, size_t> firstAt;
    firstAt.reserve(starter.ranges.size() + mine.ranges.size());
    for (const auto& range : starter.ranges) {
        firstAt.try_emplace(LetterCase::lower(range.name()), out.ranges.size());
        out.ranges.push_back(range.with(mine.name, RangeOrigin::starter, false, range.spot()));
    }
    // The user's ranges are recognised against the starter's positions; when the file
    // has those already, the spot it was read with is the same.
    const bool samePositions = mine.positions == starter.positions;
    const SpotPositions positions(starter.positions);
    for (const auto& range : mine.ranges) {
        const auto spot = samePositions ? range.spot() : Spot::parse(range.name(), positions);
        std::string key = LetterCase::lower(range.name());
        if (const auto same = firstAt.find(key); same != firstAt.end()) {
            out.ranges[same->second] = range.with(mine.name, RangeOrigin::mine, true, spot);
        } else {
            firstAt.emplace(std::move(key), out.ranges.size());
            out.ranges.push_back(range.with(mine.name, RangeOrigin::mine, false, spot));
        }
    }
    return out;
}

size_t lineCount(std::string_view text) {
    size_t count = 0;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = breakLength(text, i, true);
        if (n == 0) {
            ++i;
        } else {
            ++count;
            i += n;
            lineStart = i;
        }
    }
    return count + (lineStart < text.size() ? 1 : 0);
}

}  // namespace brindmoor::RangeLibrary
