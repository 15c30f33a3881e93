/*
 * Reads a typed list of bet sizes and formats numbers for display. The list is lower-cased and cut
 * into tokens, each token becomes one size by its form, and the first bad token fails the whole
 * list.
 */
#include "solver/bet_size.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/fmt.hpp"
#include "core/unicode.hpp"

namespace brindmoor {

namespace {

// The whole text as one decimal number, or none. A leading "+" is allowed; hex
// forms never read as a whole, and "inf" or "nan" fall outside every size range.
std::optional<double> number(std::string_view s) {
    // from_chars refuses a leading plus, so it is dropped here: "+50" reads as 50.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    double x = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return x;
}

// The token must not be empty, since back() is called on it; parseList keeps empty ones out.
std::optional<BetSize> readToken(const std::string& token) {
    if (token == "a" || token == "allin" || token == "all-in") return BetSize::allIn();
    if (token.back() == 'x') {
        const auto x = number(std::string_view(token).substr(0, token.size() - 1));
        if (x && *x > 1 && *x <= 100) return BetSize::times(*x);
        return std::nullopt;
    }
    std::string_view rest = token;
    // The percent sign is optional: "33" and "33%" both give 0.33 of the pot. A lone "%" leaves
    // nothing to parse and is refused.
    if (rest.back() == '%') rest.remove_suffix(1);
    const auto x = number(rest);
    if (x && *x > 0 && *x <= 10000) return BetSize::pot(*x / 100);
    return std::nullopt;
}

}  // namespace

Result<std::vector<BetSize>, SolverError> BetSize::parseList(std::string_view text) {
    std::string lower = Unicode::trimBlanks(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::vector<BetSize> out;
    // No sizes is a valid answer, not an error.
    if (lower.empty() || lower == "none" || lower == "-") return out;

    std::vector<std::string> tokens;
    std::u32string current;
    for (char32_t c : Unicode::decode(lower)) {
        if (c == U',' || c == U';' || Unicode::isWhitespace(c)) {
            // Separators in a row, as in "33, 75", add no empty token.
            if (!current.empty()) tokens.push_back(Unicode::encode(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(Unicode::encode(current));

    for (const std::string& token : tokens) {
        const auto size = readToken(token);
        if (!size) return fail(SolverError::size(token));
        // Repeats are compared as sizes, so "50,50%" yields one entry, at its first place.
        if (std::find(out.begin(), out.end(), *size) == out.end()) out.push_back(*size);
    }
    return out;
}

std::string BetSize::trim(double x) {
    std::string s = Fmt::fixed(x, 2);
    // Without a point the zeros count: "100" must not shrink to "1".
    if (s.find('.') == std::string::npos) return s;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace brindmoor
