/*
 * Lays the option and value pairs over a map of default texts and parses only afterwards, so
 * defaults and typed values pass through the same checks. The helpers in detail each turn one text
 * into a value or an error message. readSolveSpotArguments calls them in a fixed order and returns
 * at the first failure, so a caller gets either a complete result or one message. Both players
 * receive the same street lists.
 */
#pragma once
// The command line of solve_spot read into a spot and solve options. Every number is
// read whole and checked against its range; a mistake gives the sentence to print.

#include <charconv>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/cards.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"
#include "core/result.hpp"
#include "solver/bet_size.hpp"
#include "solver/solve_options.hpp"
#include "solver/solver_spot.hpp"

namespace brindmoor::tools {

struct SolveSpotArguments {
    SolverSpot spot;
    SolveOptions options;
};

// The numbers in brackets repeat the defaults held by the map in readSolveSpotArguments, so the
// two must be changed together.
inline const char* solveSpotUsage() {
    return "Usage: solve_spot --board Td9d6h --oop RANGE --ip RANGE [--pot 5.5] [--stack 97.5] [--bets 33/66/66] "
           "[--raises 60] [--target 0.5] [--threads N] [--compress auto|on|off] [--max-iterations 1000] "
           "[--check-every 10]";
}

namespace detail {

// A whole number from lo to hi written with nothing around it.
inline Result<int, std::string> wholeNumber(const std::string& text, const std::string& option, int lo, int hi) {
    // Wider than int, so 3000000000 is still read and then fails the range check instead of being
    // cut down by the cast.
    long long x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    // The end pointer must reach the end of the text, which turns away "10x"; an empty text
    // already fails through ec.
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() && x >= lo && x <= hi) return static_cast<int>(x);
    return fail(option + " takes a whole number from " + Fmt::group(lo) + " to " + Fmt::group(hi) + ", not \"" +
                text + "\".");
}

// A finite number at or above lo (above it when `aboveLo`), at most hi.
inline Result<double, std::string> number(const std::string& text, const std::string& option, double lo, double hi,
                                          bool aboveLo, const std::string& range) {
    double x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    const bool whole = r.ec == std::errc() && r.ptr == text.data() + text.size();
    // from_chars also accepts "inf" and "nan" for a double, so finiteness is checked along with
    // the range.
    if (whole && std::isfinite(x) && (aboveLo ? x > lo : x >= lo) && x <= hi) return x;
    return fail(option + " takes a number " + range + ", not \"" + text + "\".");
}

// One size list for every street, or three joined by "/" (flop/turn/river).
inline Result<std::vector<std::vector<BetSize>>, std::string> streetSizes(const std::string& text,
                                                                         const std::string& option) {
    std::vector<std::string> streets;
    // "33/66/66" gives three pieces and a text without a slash gives one. A trailing slash leaves
    // an empty last piece, which still counts as a street.
    for (size_t from = 0;;) {
        const size_t slash = text.find('/', from);
        streets.push_back(text.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (streets.size() != 1 && streets.size() != 3) return fail(option + " takes one size list or three joined by /.");
    std::vector<std::vector<BetSize>> lists;
    for (const auto& street : streets) {
        auto sizes = BetSize::parseList(street);
        if (!sizes) return fail(sizes.error().description());
        lists.push_back(*sizes);
    }
    if (lists.size() == 1) lists.assign(3, lists[0]);
    return lists;
}

}  // namespace detail

// args holds the words after the program's name; hardwareThreads bounds --threads.
inline Result<SolveSpotArguments, std::string> readSolveSpotArguments(const std::vector<std::string>& args,
                                                                      int hardwareThreads) {
    // --board, --oop and --ip have no entry here, and that absence is how a missing one is noticed
    // below. hardwareThreads must be at least 1, or the default for --threads fails its own check.
    std::map<std::string, std::string> given = {
        {"--pot", "5.5"},       {"--stack", "97.5"},          {"--bets", "33/66/66"},
        {"--raises", "60"},     {"--target", "0.5"},          {"--threads", std::to_string(hardwareThreads)},
        {"--compress", "auto"}, {"--max-iterations", "1000"}, {"--check-every", "10"},
    };
    // Words are taken in pairs; with an odd count the last word is not read here, and the size
    // check after the loop answers with the usage.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& key = args[i];
        if (!given.count(key) && key != "--board" && key != "--oop" && key != "--ip")
            return fail("Unknown option: " + key);
        // A repeated option overwrites the earlier value, so the last one counts.
        given[key] = args[i + 1];
    }
    if (args.size() % 2 != 0 || !given.count("--board") || !given.count("--oop") || !given.count("--ip"))
        return fail(std::string(solveSpotUsage()));

    SolveSpotArguments out;
    SolverSpot& spot = out.spot;
    auto board = Cards::parseList(given["--board"]);
    if (!board) return fail(board.error().description());
    spot.board = *board;
    auto oop = RangeText::parse(given["--oop"]);
    if (!oop) return fail(oop.error().description());
    auto ip = RangeText::parse(given["--ip"]);
    if (!ip) return fail(ip.error().description());
    spot.oop = *oop;
    spot.ip = *ip;

    const auto bets = detail::streetSizes(given["--bets"], "--bets");
    if (!bets) return fail(bets.error());
    const auto raises = detail::streetSizes(given["--raises"], "--raises");
    if (!raises) return fail(raises.error());
    // The constructor gets the flop lists, then the loops set the sizes of all three streets for
    // both players, s running flop, turn, river.
    spot.tree = SolverTreeConfig((*bets)[0], (*raises)[0]);
    for (size_t p = 0; p < 2; ++p)
        for (size_t s = 0; s < 3; ++s) {
            spot.tree.bets[p][s] = (*bets)[s];
            spot.tree.raises[p][s] = (*raises)[s];
        }
    const auto pot = detail::number(given["--pot"], "--pot", 0, 1e9, true, "above 0 and below 1,000,000,000");
    if (!pot) return fail(pot.error());
    const auto stack = detail::number(given["--stack"], "--stack", 0, 1e9, false, "from 0 to below 1,000,000,000");
    if (!stack) return fail(stack.error());
    spot.tree.pot = *pot;
    spot.tree.stack = *stack;
    const std::string compress = given["--compress"];
    // "auto" assigns nothing and so keeps the value SolverSpot starts with.
    if (compress == "on") spot.compress = true;
    else if (compress == "off") spot.compress = false;
    else if (compress != "auto") return fail(std::string("--compress takes auto, on or off."));

    SolveOptions& options = out.options;
    // Read as a percentage and divided by 100 further down: the default 0.5 becomes a target of
    // 0.005.
    const auto target = detail::number(given["--target"], "--target", 0, 100, false, "from 0 to 100");
    if (!target) return fail(target.error());
    const auto threads = detail::wholeNumber(given["--threads"], "--threads", 1, hardwareThreads);
    if (!threads) return fail(threads.error());
    const auto iterations = detail::wholeNumber(given["--max-iterations"], "--max-iterations", 0, INT_MAX);
    if (!iterations) return fail(iterations.error());
    const auto every = detail::wholeNumber(given["--check-every"], "--check-every", 1, INT_MAX);
    if (!every) return fail(every.error());
    options.target = *target / 100;
    options.threads = *threads;
    options.maxIterations = *iterations;
    options.checkEvery = *every;
    // More than 31,000 years, so in practice the time limit does not end a solve.
    options.maxSeconds = 1e12;
    return out;
}

}  // namespace brindmoor::tools
