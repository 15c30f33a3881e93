// Solves one postflop spot given on the command line and reports how the solve
// went: the size estimate, the exploitability after every check, the time and the
// peak resident memory, then OOP's strategy at the root.
//
//   solve_spot --board Td9d6h --oop "22+,A2s+" --ip "TT+,AK" [--pot 5.5] [--stack 97.5]
//              [--bets 33/66/66] [--raises 60] [--target 0.5] [--threads 8]
//              [--compress auto|on|off] [--max-iterations 1000] [--check-every 10]
//
// --bets and --raises take one size list for every street, or three joined by "/"
// (flop/turn/river); --target is the exploitability to stop at, in percent of the pot;
// --threads goes from 1 to the machine's hardware threads. A bad argument exits with 2.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../command_line.hpp"
#include "../process_memory.hpp"
#include "core/fmt.hpp"
#include "solve_spot_arguments.hpp"
#include "solver/postflop_solver.hpp"

using namespace brindmoor;

namespace {

using bench::say;

std::string mib(double bytes) { return Fmt::fixed(bytes / (1024.0 * 1024.0), 0) + " MiB"; }

}  // namespace

int main(int argc, char** argv) {
    const auto read = tools::readSolveSpotArguments(std::vector<std::string>(argv + 1, argv + argc),
                                                    PostflopSolver::hardwareThreads());
    if (!read) {
        std::fputs((read.error() + "\n").c_str(), stderr);
        return 2;
    }
    const SolverSpot& spot = read->spot;
    const SolveOptions& options = read->options;

    const auto built = std::chrono::steady_clock::now();
    auto made = PostflopSolver::create(spot);
    if (!made) {
        std::fputs((made.error().description() + "\n").c_str(), stderr);
        return 1;
    }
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
        run.maxIterations = static_cast<int>(std::min<long long>(
            options.maxIterations, static_cast<long long>(solver.iterations()) + options.checkEvery));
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
