// Runs one equity calculation from the shell, the way the main window asks for one,
// and prints the figures: how the engine is measured against other calculators.
//
//   equity_cli [--board CARDS] [--mode auto|exact|mc] [--samples N] [--seed N] RANGE RANGE [RANGE ...]
//
// Two to six range texts ("JJ+,AKs,AKo"); the board as card text ("Ks7d2c"). Like the
// main window: target standard error 0.0001, time limit 60 s, exact below 4.5e9
// evaluations in mode auto.
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cards.hpp"
#include "core/equity.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"

using namespace brindmoor;

namespace {

// Goes to stdout with exit code 0 on --help, and to stderr after the error when an option is
// unknown or lacks its value.
constexpr std::string_view usage =
    "usage: equity_cli [--board CARDS] [--mode auto|exact|mc] [--samples N] [--seed N] RANGE RANGE [RANGE ...]\n";

void out(const std::string& text) { std::fputs(text.c_str(), stdout); }

// Returns the code it is given, so that main can print and leave in one statement: 2 for a bad
// argument, 1 when the calculation itself returns an error.
int fail(const std::string& message, int code) {
    std::fputs((message + "\n").c_str(), stderr);
    return code;
}

// The whole text has to be the number: for "12x" from_chars stops at the x, end falls short of the
// text's end and the result is empty. Empty text, a leading plus or space, a value too large for
// T, and a minus sign when T is unsigned give nothing either.
template <class T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes the shortest digits that read back as the same double, never with an exponent. Fixed
// notation can need over 300 characters for very large or very small values, hence the buffer of
// 400.
std::string decimal(double x) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed).ptr);
}

}  // namespace

int main(int argc, char** argv) {
    EquityRequest req;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue = arg == "--board" || arg == "--mode" || arg == "--samples" || arg == "--seed";
        // Checked before any branch reads argv[++i], which therefore stays within the arguments.
        if (takesValue && i + 1 == argc) return fail(std::string(arg) + " needs a value.\n" + std::string(usage), 2);
        if (arg == "--board") {
            auto cards = Cards::parseList(argv[++i]);
            if (!cards) return fail(cards.error().description(), 2);
            req.board = *cards;
        } else if (arg == "--mode") {
            auto mode = fromRawValue<EquityMode>(argv[++i]);
            if (!mode) return fail("The mode is auto, exact or mc.", 2);
            req.mode = *mode;
        } else if (arg == "--samples") {
            auto n = number<std::int64_t>(argv[++i]);
            if (!n || *n <= 0) return fail("The sample count is a whole number above 0.", 2);
            req.samples = *n;
        } else if (arg == "--seed") {
            auto seed = number<std::uint64_t>(argv[++i]);
            if (!seed) return fail("The seed is a whole number from 0 to 18446744073709551615.", 2);
            req.seed = *seed;
        } else if (arg == "--help" || arg == "-h") {
            out(std::string(usage));
            return 0;
        } else if (arg.starts_with("--")) {
            // Comes after the known options, and only for two dashes: a text such as "-x" goes on
            // to the range parser.
            return fail("Unknown option " + std::string(arg) + ".\n" + std::string(usage), 2);
        } else {
            auto range = RangeText::parse(arg);
            if (!range) return fail(range.error().description(), 2);
            req.ranges.push_back(*range);
            // Grows in step with req.ranges, so texts[m] below is the range text of player m.
            texts.emplace_back(arg);
        }
    }

    auto result = Equity::run(req);
    if (!result) return fail(result.error().description(), 1);
    const EquityResult& r = *result;
    // The mode comes from the result, not from the request, which may have said auto.
    out("mode: " + std::string(rawValue(r.mode)) + "\n");
    for (size_t m = 0; m < r.players.size(); ++m) {
        const PlayerEquity& pl = r.players[m];
        out("player " + Fmt::group(static_cast<std::int64_t>(m + 1)) + ": " + texts[m] + "\n");
        out("  equity " + Fmt::pct(pl.equity, 4) + "  win " + decimal(pl.win) + "  tie " + decimal(pl.tie) +
            (r.mode == EquityMode::mc ? "  stderr " + Fmt::pct(pl.stderr_, 4) : "") + "\n");
    }
    out("total: " + decimal(r.total) + "\n");
    out("stderr: " + Fmt::pct(r.stderr_, 4) + "\n");
    out("seconds: " + Fmt::fixed(r.seconds, 3) + "\n");
    return 0;
}
