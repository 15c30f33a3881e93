// Checks what the solver window adds to the engine's time per iteration: it solves one
// spot through the window's model (its serial queue, 50 ms slices, the read-out of the
// node shown after every slice, the hand-over to the main thread) or, with --window,
// through the window itself (the Solve button of the application's solver window, on
// Qt's offscreen platform, every panel redrawn at every slice); then the same spot with
// the engine alone, as solve_spot runs it, for the same number of iterations and the
// same measurements (the exploitability every 10 iterations, the same threads); in
// alternating rounds, and compares the medians of the time per iteration.
//
//   window_solve_check [--window] [--board Td9d6hQc] [--oop RANGE] [--ip RANGE]
//                      [--accuracy 0] [--threads N] [--rounds 3] [--limit 5]
//   window_solve_check --quit [--board ...] ...
//
// With --quit it instead starts the solve in the window and closes the main window in
// the middle of it, once per round, and reports how long the application took from
// the closing to its end (the solve stopped and its thread joined).
//
// The defaults are the turn spot of docs/benchmarks.md, solved to the model's cap of 2,000
// iterations (accuracy 0); its flop spot is --board Td9d6h --accuracy 0.5. It
// exits with 1 when the median time per iteration is more than --limit percent above
// the engine's.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "../command_line.hpp"
#include "no_scheduler.hpp"
#include "app/model/app_model.hpp"
#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_window.hpp"
#include "app/theme/theme.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"

using namespace brindmoor;
using bench::die;
using bench::NoScheduler;
using bench::number;
using bench::say;

namespace {

// The processor time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the event loop, idle between the model's deliveries, until the condition holds.
template <class Condition>
void waitFor(SolverModel& model, Condition condition) {
    if (condition()) return;
    QEventLoop loop;
    QObject::connect(&model, &SolverModel::modelChanged, &loop, [&loop, &condition] {
        if (condition()) loop.quit();
    });
    loop.exec();
}

struct Run {
    int iterations = 0;
    double seconds = 0;
    double mainBusy = 0;   // the share of the solve's time the main thread spent working
    double readOutMs = 0;  // the engine run: one read-out of the root's view and values
    double msPerIteration() const { return iterations > 0 ? seconds * 1000 / iterations : 0; }
};

struct Setup {
    std::string board, oop, ip, accuracy;
    int threads = 1;
    bool window = false;
};

// The main window's players and board as the setup gives them.
void setUp(AppModel& app, const Setup& setup) {
    app.setRange(RangeText::parse(setup.oop).value(), 0);
    app.setRange(RangeText::parse(setup.ip).value(), 1);
    auto board = Cards::parseList(setup.board);
    if (!board) die(board.error().description());
    app.setBoardCards(*board);
}

// Solves the model's setup once its size preview allows it: through the Solve button
// when given, else by the model's operation. The model's own solving time.
Run solveThrough(SolverModel& model, QPushButton* solveButton, SolverSpot& spot) {
    waitFor(model, [&model] { return model.sizeKey() && *model.sizeKey() == model.setupKey(); });
    if (!model.canSolve()) die(model.size().text);
    spot = model.makeSpot().value();
    const double cpu0 = threadSeconds();
    if (solveButton) solveButton->click();
    else model.solve();
    waitFor(model, [&model] { return !model.running(); });
    const double cpu = threadSeconds() - cpu0;
    if (model.errorText()) die(*model.errorText());
    return {model.iterations(), model.seconds(), model.seconds() > 0 ? cpu / model.seconds() : 0};
}

// A temporary settings file and pack folder with the setup's accuracy, and the models'
// services on them; the main window never calculates.
struct Scene {
    QTemporaryDir dir;
    QSettings settings;

    explicit Scene(const Setup& setup) : settings(dir.path() + "/settings.ini", QSettings::IniFormat) {
        qputenv("BRINDMOOR_RANGES", (dir.path() + "/packs").toUtf8());
        settings.setValue(BrindmoorApp::noticeKey, true);
        settings.setValue("solverAccuracy", QString::fromStdString(setup.accuracy));
    }
    AppModelServices appServices() {
        AppModelServices out;
        out.settings = &settings;
        out.scheduler = std::make_unique<NoScheduler>();
        return out;
    }
    SolverModelServices solverServices(int threads) {
        SolverModelServices out;
        out.settings = &settings;
        out.processors = [threads] { return threads; };
        return out;
    }
};

// A solve through the model alone, or through the application's solver window.
Run windowRun(const Setup& setup, SolverSpot& spot) {
    Scene scene(setup);
    if (setup.window) {
        BrindmoorApp app(scene.appServices(), std::nullopt, scene.solverServices(setup.threads));
        setUp(app.model(), setup);
        app.start();
        app.openSolver();
        return solveThrough(app.solverModel(), app.solverWindow()->setupPanel()->solveButton(), spot);
    }
    AppModel app(scene.appServices());
    setUp(app, setup);
    SolverModel model(app, scene.solverServices(setup.threads));
    model.updateSize();
    return solveThrough(model, nullptr, spot);
}

// The engine alone: the same iterations with the same measurements.
Run engineRun(const SolverSpot& spot, int iterations, int threads) {
    auto made = PostflopSolver::create(spot);
    if (!made) die(made.error().description());
    SolveOptions options;
    options.target = -1;
    options.maxIterations = iterations;
    options.maxSeconds = 1e12;
    options.threads = threads;
    options.checkEvery = SolverModel::checkEvery;
    options.finalCheck = false;
    const auto t0 = std::chrono::steady_clock::now();
    const SolveStatus status = (*made)->solve(options);
    Run run{status.iterations, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()};
    // What the model adds at every slice on an engine of this size.
    const bool values = (*made)->size().bytes < SolverModel::valuesAlwaysBelow;
    const int reps = 5;
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
        if (!(*made)->view({})) die("no read-out");
        if (values && !(*made)->values({})) die("no values");
    }
    run.readOutMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count() / reps;
    return run;
}

// Seconds from closing the main window mid-solve to the application's end.
double quitRun(const Setup& setup, int slices) {
    Scene scene(setup);
    std::chrono::steady_clock::time_point closed;
    {
        BrindmoorApp app(scene.appServices(), std::nullopt, scene.solverServices(setup.threads));
        setUp(app.model(), setup);
        app.start();
        app.openSolver();
        SolverModel& model = app.solverModel();
        waitFor(model, [&model] { return model.sizeKey() && *model.sizeKey() == model.setupKey(); });
        if (!model.canSolve()) die(model.size().text);
        app.solverWindow()->setupPanel()->solveButton()->click();
        waitFor(model, [&model, slices] { return model.iterations() >= slices || !model.running(); });
        if (!model.running()) die("The solve ended before the quit; use a larger spot.");
        closed = std::chrono::steady_clock::now();
        app.mainWindow()->close();
        QCoreApplication::processEvents();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool window = false, quit = false;
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--window") window = true;
        else if (std::string(argv[i]) == "--quit") window = quit = true;
        else rest.push_back(argv[i]);
    }
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    // Headless: the window, when there is one, is drawn on Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    Theme::apply(qapp);
    std::map<std::string, std::string> args = {
        {"--board", "Td9d6hQc"},
        {"--oop", "22-JJ,A2s-AJs,K9s+,Q9s+,J9s+,T8s+,97s+,86s+,75s+,65s,54s,ATo-AJo,KJo+,QJo"},
        {"--ip", "22+,A2s+,K8s+,Q9s+,J9s+,T8s+,98s,87s,76s,65s,A9o+,KTo+,QTo+,JTo"},
        {"--accuracy", "0"},
        {"--threads", std::to_string(std::max(1u, std::thread::hardware_concurrency()))},
        {"--rounds", "3"},
        {"--limit", "5"},
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!args.count(argv[i])) die(std::string("Unknown option: ") + argv[i]);
        args[argv[i]] = argv[i + 1];
    }
    if (argc % 2 == 0) die("Usage: window_solve_check [--window] [--board CARDS] [--oop RANGE] [--ip RANGE] "
                           "[--accuracy 0] [--threads N] [--rounds 3] [--limit 5]");
    const Setup setup{args["--board"], args["--oop"], args["--ip"], args["--accuracy"],
                      static_cast<int>(number(args["--threads"], "--threads")), window};
    const int rounds = static_cast<int>(number(args["--rounds"], "--rounds"));
    const double limit = number(args["--limit"], "--limit");

    if (quit) {
        std::vector<double> seconds;
        for (int r = 0; r < rounds; ++r) {
            // Into the solve by a few slices, one more each round.
            seconds.push_back(quitRun(setup, 1 + r));
            say("round " + std::to_string(r + 1) + ": the application ended " + Fmt::fixed(seconds.back(), 3) +
                " s after the main window closed");
        }
        say("median: " + Fmt::fixed(median(seconds), 3) + " s, longest " +
            Fmt::fixed(*std::max_element(seconds.begin(), seconds.end()), 3) + " s");
        return *std::max_element(seconds.begin(), seconds.end()) <= 1 ? 0 : 1;
    }

    std::vector<double> model, engine;
    for (int r = 0; r < rounds; ++r) {
        SolverSpot spot;
        const Run m = windowRun(setup, spot);
        const Run e = engineRun(spot, m.iterations, setup.threads);
        model.push_back(m.msPerIteration());
        engine.push_back(e.msPerIteration());
        say("round " + std::to_string(r + 1) + ": " + std::to_string(m.iterations) + " iterations; " +
            (setup.window ? "window " : "model ") +
            Fmt::fixed(m.msPerIteration(), 3) + " ms per iteration (" + Fmt::fixed(m.seconds, 2) + " s), engine " +
            Fmt::fixed(e.msPerIteration(), 3) + " ms per iteration (" + Fmt::fixed(e.seconds, 2) + " s); a read-out " +
            "after a slice " + Fmt::fixed(e.readOutMs, 2) + " ms, about " +
            Fmt::fixed(e.readOutMs / (SolverModel::sliceSeconds * 1000) * 100, 1) + "% of a slice; the main thread " +
            "worked " + Fmt::fixed(m.mainBusy * 100, 1) + "% of the solve's time");
    }
    const double m = median(model), e = median(engine);
    const double over = (m / e - 1) * 100;
    const std::string who = setup.window ? "window" : "model";
    say("median: " + who + " " + Fmt::fixed(m, 3) + " ms, engine " + Fmt::fixed(e, 3) + " ms per iteration; the " + who +
        " adds " + Fmt::fixed(over, 1) + "% (limit " + Fmt::fixed(limit, 1) + "%)");
    return over <= limit ? 0 : 1;
}
