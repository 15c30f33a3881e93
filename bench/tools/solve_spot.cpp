// Solves one postflop spot given on the command line and reports how the solve
// went: the size estimate, the exploitability after every check, the time and the
// peak resident memory, then OOP's strategy at the root.
//
//   solve_spot --board Td9d6h --oop "22+,A2s+" --ip "TT+,AK" [--pot 5.5] [--stack 97.5]
//              [--bets 33/66/66] [--raises 60] [--target 0.5] [--threads 8]
//              [--compress auto|on|off] [--max-iterations 1000] [--check-every 10]
//
// --bets takes one size list for every street, or three joined by "/" (flop/turn/river);
// --target is the exploitability to stop at, in percent of the pot.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "../command_line.hpp"
#include "../process_memory.hpp"
#include "core/cards.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"
#include "solver/postflop_solver.hpp"

using namespace brindmoor;
using bench::die;
using bench::number;
using bench::say;

namespace {

std::vector<BetSize> sizeList(const std::string& text) {
    auto r = BetSize::parseList(text);
    if (!r) die(r.error().description());
    return *r;
}

std::string mib(double bytes) { return Fmt::fixed(bytes / (1024.0 * 1024.0), 0) + " MiB"; }

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args = {
        {"--pot", "5.5"},        {"--stack", "97.5"},  {"--bets", "33/66/66"}, {"--raises", "60"},
        {"--target", "0.5"},     {"--threads", std::to_string(std::thread::hardware_concurrency())},
        {"--compress", "auto"},  {"--max-iterations", "1000"}, {"--check-every", "10"},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (!args.count(key) && key != "--board" && key != "--oop" && key != "--ip") die("Unknown option: " + key);
        args[key] = argv[i + 1];
    }
    if (argc % 2 == 0 || !args.count("--board") || !args.count("--oop") || !args.count("--ip"))
        die("Usage: solve_spot --board Td9d6h --oop RANGE --ip RANGE [--pot 5.5] [--stack 97.5] [--bets 33/66/66] "
            "[--raises 60] [--target 0.5] [--threads N] [--compress auto|on|off] [--max-iterations 1000] "
            "[--check-every 10]");

    SolverSpot spot;
    auto board = Cards::parseList(args["--board"]);
    if (!board) die(board.error().description());
    spot.board = *board;
    auto oop = RangeText::parse(args["--oop"]);
    if (!oop) die(oop.error().description());
    auto ip = RangeText::parse(args["--ip"]);
    if (!ip) die(ip.error().description());
    spot.oop = *oop;
    spot.ip = *ip;

    std::vector<std::string> streets;
    std::string bets = args["--bets"];
    for (size_t from = 0;;) {
        const size_t slash = bets.find('/', from);
        streets.push_back(bets.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (streets.size() != 1 && streets.size() != 3) die("--bets takes one size list or three joined by /.");
    spot.tree = SolverTreeConfig(sizeList(streets[0]), sizeList(args["--raises"]));
    if (streets.size() == 3)
        for (size_t p = 0; p < 2; ++p)
            for (size_t s = 0; s < 3; ++s) spot.tree.bets[p][s] = sizeList(streets[s]);
    spot.tree.pot = number(args["--pot"], "--pot");
    spot.tree.stack = number(args["--stack"], "--stack");
    const std::string compress = args["--compress"];
    if (compress == "on") spot.compress = true;
    else if (compress == "off") spot.compress = false;
    else if (compress != "auto") die("--compress takes auto, on or off.");

    SolveOptions options;
    options.target = number(args["--target"], "--target") / 100;
    options.threads = static_cast<int>(number(args["--threads"], "--threads"));
    options.maxIterations = static_cast<int>(number(args["--max-iterations"], "--max-iterations"));
    options.checkEvery = std::max(1, static_cast<int>(number(args["--check-every"], "--check-every")));
    options.maxSeconds = 1e12;

    const auto built = std::chrono::steady_clock::now();
    auto made = PostflopSolver::create(spot);
    if (!made) die(made.error().description());
    PostflopSolver& solver = **made;
    const double buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
    const SolverSize& size = solver.size();
    say("Estimate: " + SolverSize::text(size.bytes) + " (" + Fmt::group(static_cast<std::int64_t>(size.bytes)) +
        " bytes), " + Fmt::group(size.nodes) + " nodes, " + Fmt::group(size.actionNodes) + " decision nodes, hands " +
        Fmt::group(size.hands[0]) + " OOP / " + Fmt::group(size.hands[1]) + " IP, " +
        (size.compressed ? "16-bit" : "32-bit") + " storage");
    say("Built in " + Fmt::fixed(buildSeconds, 2) + " s; threads " + std::to_string(options.threads));

    // Iterations in runs of checkEvery, timed apart from the measurements.
    double trainSeconds = 0, checkSeconds = 0;
    std::optional<double> last;
    std::string reason = "iterations";
    while (solver.iterations() < options.maxIterations) {
        SolveOptions run = options;
        run.maxIterations = std::min(options.maxIterations, solver.iterations() + options.checkEvery);
        run.checkEvery = 1 << 30;
        const auto t0 = std::chrono::steady_clock::now();
        const int before = solver.iterations();
        solver.solve(run);
        const auto t1 = std::chrono::steady_clock::now();
        last = solver.exploitability();
        const auto t2 = std::chrono::steady_clock::now();
        const double train = std::chrono::duration<double>(t1 - t0).count();
        trainSeconds += train;
        checkSeconds += std::chrono::duration<double>(t2 - t1).count();
        say("iteration " + std::to_string(solver.iterations()) + ": exploitability " + Fmt::fixed(*last * 100, 3) +
            "% of the pot, " + Fmt::fixed(train * 1000 / (solver.iterations() - before), 1) + " ms per iteration");
        if (*last <= options.target) {
            reason = "target";
            break;
        }
    }
    say("Stopped (" + reason + ") after " + std::to_string(solver.iterations()) + " iterations: " +
        Fmt::fixed(trainSeconds + checkSeconds, 2) + " s (" + Fmt::fixed(trainSeconds, 2) + " s iterating, " +
        Fmt::fixed(checkSeconds, 2) + " s measuring), " +
        Fmt::fixed(solver.iterations() > 0 ? trainSeconds * 1000 / solver.iterations() : 0, 1) +
        " ms per iteration");
    say("Peak resident memory: " + mib(bench::peakResidentBytes()) + " (estimate " + mib(size.bytes) + ")");

    const auto root = solver.view({});
    say("OOP at the root:");
    for (size_t a = 0; a < root->actions.size(); ++a)
        say("  " + root->actions[a].label() + ": " + Fmt::fixed(root->frequency[a] * 100, 1) + "%");
    return 0;
}
