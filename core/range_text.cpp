/*
 * Turns the written form of a poker range into weights per combination and back. Reading cuts the
 * text into parts, splits off a weight after "@", resolves the rest to a list of combinations and
 * stores the weight for them, stopping at the first part it can't read. Writing goes the other
 * way: it groups grid cells by shared weight, joins neighbouring ranks into runs, and lists the
 * combinations of mixed cells singly. The two directions depend on each other's notation, so a
 * change to the "+", "-", letter or "@" forms in one has to be matched in the other. No state is
 * kept between calls.
 */
#include "core/range_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/fmt.hpp"
#include "core/grid.hpp"
#include "core/unicode.hpp"

namespace brindmoor {

std::string RangeTextError::description() const {
    switch (kind) {
    case Kind::badToken: return "Unknown range part: " + piece;
    case Kind::badWeight: return "Bad weight in " + piece + ". Write a weight from 0 to 100, for example AKs@50.";
    }
    return {};
}

namespace RangeText {

namespace {

using Text = std::u32string_view;

// Folds ASCII letters only; other characters come back unchanged.
char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// The word must be given in lower case, because only the text is folded before comparing.
bool isWord(Text t, std::string_view word) {
    if (t.size() != word.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (lower(t[i]) != static_cast<char32_t>(word[i])) return false;
    return true;
}

// Whether a number whose reading ran out of range was too large (rather than too
// close to zero): the sign of its order of magnitude. `digits` are the characters
// of the number after its sign and any "0x", `hex` says which kind they are.
bool overflows(std::string_view digits, bool hex) {
    const char expChar = hex ? 'p' : 'e';
    // npos is the largest size_t, so min gives the position of whichever letter case occurs, or
    // npos when there is no exponent and the mantissa is the whole text.
    const size_t e = std::min(digits.find(expChar), digits.find(static_cast<char>(expChar - 32)));
    const std::string_view mantissa = digits.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = false;
        if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
        // The cap keeps a very long exponent from overflowing long long, while staying far larger
        // than any ordinary order of magnitude it is added to.
        for (; i < digits.size(); ++i) exponent = std::min(exponent * 10 + (digits[i] - '0'), 1LL << 40);
        if (negative) exponent = -exponent;
    }
    // Position of the first significant digit relative to the point, in digits.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return false;  // zero never runs out of range
    // The mantissa is a fraction below 1 times the base to this power: "123.4" gives 3 and "0.001"
    // gives 1 - 4 + 1 = -2.
    const long long order = first < point ? static_cast<long long>(point - first)
                                          : -static_cast<long long>(first - point - 1);
    // A hexadecimal digit is worth four binary ones, and a "p" exponent counts powers of two,
    // hence the factor 4. "1e400" gives 400 + 1, so too large; "0.001e-400" gives -402, so too
    // small.
    return exponent + order * (hex ? 4 : 1) > 0;
}

// Reads a whole text as a number the way the C library's strtod does in the C
// locale: optional sign, decimal digits with optional fraction and exponent, or
// "0x" and hexadecimal digits with optional fraction and binary exponent, or an
// infinity or not-a-number form. A value too large becomes infinite and one too
// small becomes zero. Anything left unread, or an empty text, is no number.
std::optional<double> readNumber(Text text) {
    std::string s;
    for (char32_t c : text) {
        // Without this test the cast to char would drop the high bits, and U+0131, for instance,
        // would pass as the digit 1.
        if (c > 0x7F) return std::nullopt;
        s.push_back(static_cast<char>(c));
    }
    std::string_view rest = s;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts a minus but no plus.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    bool hex = false;
    // from_chars doesn't take the "0x" prefix in hex format, so it is removed here. A bare "0x"
    // stays decimal and fails below, where reading stops at the x.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        rest.remove_prefix(2);
    }
    // from_chars would itself accept a minus here, so a doubled sign such as "+-5" has to be
    // refused first.
    if (rest.empty() || rest[0] == '+' || rest[0] == '-') return std::nullopt;
    double value = 0;
    const char* end = rest.data() + rest.size();
    const auto r = std::from_chars(rest.data(), end, value, hex ? std::chars_format::hex : std::chars_format::general);
    // This also catches text that is no number at all, since the pointer then stays at the start,
    // and rest isn't empty.
    if (r.ptr != end) return std::nullopt;
    // from_chars leaves value untouched when the result is out of range, so the direction has to
    // be worked out from the characters.
    if (r.ec == std::errc::result_out_of_range)
        value = overflows(rest, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc{})
        return std::nullopt;
    return negative ? -value : value;
}

// A number from 0 to 100, or none; written so that a value that is not a number fails.
std::optional<double> readPercent(Text text) {
    const auto v = readNumber(text);
    if (!v || !(*v >= 0 && *v <= 100)) return std::nullopt;
    return *v + 0.0;  // no negative zero
}

// Rank numbers run from 0 to 12, and high is strictly above low; pairs are handled apart.
struct RankPair {
    int high;
    int low;
};

// Bit flags: bothKinds is the other two together, and cells() tests each bit.
enum Kinds { suitedOnly = 1, offsuitOnly = 2, bothKinds = 3 };

// The grid cells of (higher, lower) rank pairs: the suited cell, then the offsuit one,
// as the kinds say.
std::vector<int> cells(const std::vector<RankPair>& pairs, int kinds) {
    std::vector<int> out;
    for (const auto [h, l] : pairs) {
        if (kinds & suitedOnly) out.push_back(Grid::suitedCell(h, l));
        if (kinds & offsuitOnly) out.push_back(Grid::offsuitCell(h, l));
    }
    return out;
}

void appendCellCombos(const std::vector<int>& cellList, std::vector<int>& out) {
    for (const int cell : cellList)
        for (const auto c : Combos::byCell(cell)) out.push_back(c);
}

// The combinations a hand part names, or none when it names no hand or range.
std::optional<std::vector<int>> combos(Text hand) {
    std::vector<int> out;
    // The words come before the rank forms, and "100%" before the general percentage, so it takes
    // all combinations without asking HandRange::top.
    if (isWord(hand, "random") || isWord(hand, "any") || isWord(hand, "all") || isWord(hand, "100%")) {
        for (int c = 0; c < Combos::count; ++c) out.push_back(c);
        return out;
    }
    if (!hand.empty() && hand.back() == U'%') {
        const auto p = readPercent(hand.substr(0, hand.size() - 1));
        if (!p) return std::nullopt;
        // Only membership is taken from the top range; the weight stored comes from the part's own
        // "@" in parse. A lone "%" has failed by now, as an empty text is no number.
        const HandRange top = HandRange::top(*p);
        for (int c = 0; c < Combos::count; ++c)
            if (top.weights[static_cast<size_t>(c)] > 0) out.push_back(c);
        return out;
    }
    if (hand.size() == 4) {
        const auto r1 = Cards::rank(hand[0]), s1 = Cards::suit(hand[1]);
        const auto r2 = Cards::rank(hand[2]), s2 = Cards::suit(hand[3]);
        // Four characters that don't read as two cards, as in "AKs+", go on to the rank forms
        // below.
        if (r1 && s1 && r2 && s2) {
            const CardId a = *r1 * 4 + *s1, b = *r2 * 4 + *s2;
            // The same card twice is no combination.
            if (a == b) return std::nullopt;
            out.push_back(Combos::index(a, b));
            return out;
        }
    }
    // Guards the two index reads and substr(2) below. A part with nothing before its "@" ends here
    // too.
    if (hand.size() < 2) return std::nullopt;
    const auto r1 = Cards::rank(hand[0]), r2 = Cards::rank(hand[1]);
    if (!r1 || !r2) return std::nullopt;
    Text rest = hand.substr(2);

    if (*r1 == *r2) {
        const int r = *r1;
        int from = r, to = r;
        if (rest.empty()) {
        } else if (rest == U"+") {
            to = 12;
        } else if (rest.size() == 3 && rest[0] == U'-' && Cards::rank(rest[1]) && Cards::rank(rest[2]) &&
                   *Cards::rank(rest[1]) == *Cards::rank(rest[2])) {
            const int other = *Cards::rank(rest[1]);
            // The ends may be written in either order.
            from = std::min(r, other);
            to = std::max(r, other);
        } else {
            return std::nullopt;
        }
        for (int k = from; k <= to; ++k) appendCellCombos({Grid::pairCell(k)}, out);
        return out;
    }

    const int high = std::max(*r1, *r2), low = std::min(*r1, *r2);
    int kinds = bothKinds;
    char32_t letter = 0;
    if (!rest.empty() && (lower(rest[0]) == U's' || lower(rest[0]) == U'o')) {
        // Kept apart from kinds so that the second half of a range can be checked against it.
        letter = lower(rest[0]);
        kinds = letter == U's' ? suitedOnly : offsuitOnly;
        rest.remove_prefix(1);
    }
    std::vector<RankPair> pairs;
    if (rest.empty()) {
        pairs.push_back({high, low});
    } else if (rest == U"+") {
        // Raises the lower card until just under the higher: ranks 12 and 9 give lower cards 9, 10
        // and 11.
        for (int k = low; k < high; ++k) pairs.push_back({high, k});
    } else if (rest[0] == U'-') {
        const Text second = rest.substr(1);
        if (second.size() < 2 || second.size() > 3) return std::nullopt;
        const auto a = Cards::rank(second[0]), b = Cards::rank(second[1]);
        if (!a || !b || *a == *b) return std::nullopt;
        // The second hand may leave its letter out but can't add or change one: "AKs-AT" is read
        // as suited, "AK-ATs" is refused.
        if (second.size() == 3 && (letter == 0 || lower(second[2]) != letter)) return std::nullopt;
        const int high2 = std::max(*a, *b), low2 = std::min(*a, *b);
        if (high2 == high) {
            for (int k = std::min(low, low2); k <= std::max(low, low2); ++k) pairs.push_back({high, k});
        } else {
            // With different high cards, both ends must have the same gap, and both cards move
            // together: 9 and 8 to 6 and 5 gives (6,5), (7,6), (8,7), (9,8).
            const int gap = high - low;
            if (high2 - low2 != gap) return std::nullopt;
            for (int t = std::min(high, high2); t <= std::max(high, high2); ++t) pairs.push_back({t, t - gap});
        }
    } else {
        return std::nullopt;
    }
    appendCellCombos(cells(pairs, kinds), out);
    return out;
}

// The weight of a level or a combination as a percent: a whole number when it is one,
// otherwise up to four decimals.
std::string weightText(double w) {
    const double p = w * 100;
    const double r = Fmt::roundHalfAway(p);
    // The tolerance absorbs floating-point error: 0.07 * 100 comes out slightly above 7 and is
    // still written "7".
    if (std::fabs(p - r) < 1e-9) return Fmt::fixed(r, 0);
    std::string s = Fmt::fixed(p, 4);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        // Reached with a bare point when all four decimals were zeros: "50.0000" becomes "50." and
        // then "50".
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::string suffix(double w) {
    std::string s;
    // Full weight is left unwritten, matching the default of 1.0 in parse.
    if (w != 1.0) {
        s = '@';
        s += weightText(w);
    }
    return s;
}

// Splits a descending list of ranks into runs of consecutive ranks.
std::vector<std::vector<int>> runs(const std::vector<int>& ranks) {
    // Within a run the front is the highest rank and the back the lowest, which the callers rely
    // on: 11, 10, 9, 5, 4 gives {11, 10, 9} and {5, 4}.
    std::vector<std::vector<int>> out;
    for (const int r : ranks) {
        if (!out.empty() && out.back().back() - 1 == r) out.back().push_back(r);
        else out.push_back({r});
    }
    return out;
}

char rankChar(int r) { return Cards::rankChars[static_cast<size_t>(r)]; }

std::string runText(int high, const std::vector<int>& run, const std::string& letter) {
    const std::string h(1, rankChar(high));
    if (run.size() == 1) return h + rankChar(run.front()) + letter;
    // A run that reaches the rank just under high can use "+" on its lowest card, since combos()
    // expands that up to high - 1. Single ranks were dealt with first, so they get no "+".
    if (run.front() == high - 1) return h + rankChar(run.back()) + letter + "+";
    return h + rankChar(run.front()) + letter + "-" + h + rankChar(run.back()) + letter;
}

}  // namespace

Result<HandRange, RangeTextError> parse(std::string_view text) {
    HandRange range;
    const std::u32string chars = Unicode::decode(text);
    size_t start = 0;
    // The test is <= so that an empty last part still gets its pass; start then becomes size + 1
    // and the loop ends.
    while (start <= chars.size()) {
        size_t end = start;
        while (end < chars.size() && chars[end] != U',' && chars[end] != U';' && chars[end] != U'\n') ++end;
        std::u32string token;
        for (size_t i = start; i < end; ++i)
            if (!Unicode::isWhitespace(chars[i])) token.push_back(chars[i]);
        start = end + 1;
        // Stray separators are harmless, and "none" adds nothing but doesn't clear earlier parts.
        if (token.empty() || isWord(token, "none")) continue;

        const Text t = token;
        Text hand = t;
        double weight = 1.0;
        if (const size_t at = t.find(U'@'); at != Text::npos) {
            hand = t.substr(0, at);
            const auto p = readPercent(t.substr(at + 1));
            if (!p) return fail(RangeTextError{RangeTextError::Kind::badWeight, Unicode::encode(t)});
            weight = *p / 100;
        }
        const auto list = combos(hand);
        if (!list) return fail(RangeTextError{RangeTextError::Kind::badToken, Unicode::encode(t)});
        // Assigns rather than adds, so a later part overrides an earlier one: "random,AA@0" leaves
        // the aces at 0.
        for (const int c : *list) range.weights[static_cast<size_t>(c)] = weight;
    }
    return range;
}

std::string format(const HandRange& range) {
    const auto& w = range.weights;
    if (std::all_of(w.begin(), w.end(), [](double x) { return x == 1.0; })) return "random";

    // The common weight of each cell whose combinations all carry the same one.
    std::array<std::optional<double>, Grid::cellCount> cellWeight{};
    std::vector<double> levels;
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        const auto list = Combos::byCell(cell);
        const double first = w[static_cast<size_t>(list[0])];
        bool same = true;
        for (const auto c : list) same = same && w[static_cast<size_t>(c)] == first;
        // Mixed cells keep an empty entry, which sends them to the loop over single combinations
        // at the end.
        if (!same) continue;
        cellWeight[static_cast<size_t>(cell)] = first;
        // A cell at zero has its weight recorded but makes no level, so it is written neither here
        // nor in the last loop.
        if (first > 0) levels.push_back(first);
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    // unique removes only adjacent equals, so it needs the sort before it.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    const auto has = [&](int cell, double level) {
        const auto& cw = cellWeight[static_cast<size_t>(cell)];
        // Exact comparison is sound because the levels are copies of these same values.
        return cw && *cw == level;
    };

    std::vector<std::string> parts;
    for (const double level : levels) {
        const std::string sfx = suffix(level);
        std::vector<int> pairRanks;
        for (int r = 12; r >= 0; --r)
            if (has(Grid::pairCell(r), level)) pairRanks.push_back(r);
        for (const auto& run : runs(pairRanks)) {
            const std::string hi(2, rankChar(run.front())), lo(2, rankChar(run.back()));
            if (run.size() == 1) parts.push_back(hi + sfx);
            else if (run.front() == 12) parts.push_back(lo + "+" + sfx);
            else parts.push_back(hi + "-" + lo + sfx);
        }
        for (int high = 12; high >= 1; --high) {
            std::vector<int> suited, offsuit;
            for (int k = high - 1; k >= 0; --k) {
                if (has(Grid::suitedCell(high, k), level)) suited.push_back(k);
                if (has(Grid::offsuitCell(high, k), level)) offsuit.push_back(k);
            }
            const auto suitedRuns = runs(suited), offsuitRuns = runs(offsuit);
            // The letter is dropped only when the suited and offsuit runs agree entirely; one
            // differing rank makes both lists be written with letters. Two empty lists also land
            // here and write nothing.
            if (suitedRuns == offsuitRuns) {
                for (const auto& run : suitedRuns) parts.push_back(runText(high, run, "") + sfx);
            } else {
                for (const auto& run : suitedRuns) parts.push_back(runText(high, run, "s") + sfx);
                for (const auto& run : offsuitRuns) parts.push_back(runText(high, run, "o") + sfx);
            }
        }
    }
    for (int cell = 0; cell < Grid::cellCount; ++cell) {
        if (cellWeight[static_cast<size_t>(cell)]) continue;
        for (const auto c : Combos::byCell(cell)) {
            const double x = w[static_cast<size_t>(c)];
            if (x > 0) parts.push_back(Combos::name(c) + suffix(x));
        }
    }

    // A range with all weights zero has no parts and gives an empty text.
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += ',';
        out += p;
    }
    return out;
}

}  // namespace RangeText
}  // namespace brindmoor
