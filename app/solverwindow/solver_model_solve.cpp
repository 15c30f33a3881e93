// The solver window model's background solving: the build and the slices on the
// serial queue, their publishes on the main thread, stop and More.
#include "app/solverwindow/solver_model.hpp"

#include <algorithm>

#include <QSettings>
#include <QStringList>

#include "app/solverwindow/solver_model_private.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// What one run of slices carries from slice to slice.
struct SolverModel::Slice {
    // Shared with the model, so the engine outlives a reset of solver_ while a slice still works
    // on it.
    std::shared_ptr<PostflopSolver> engine;
    double target = 0;
    std::shared_ptr<CancelToken> token;
    std::shared_ptr<SolverPathBox> box;
    std::int64_t job = 0;
    std::shared_ptr<const Link> link;
    std::int64_t start = 0;  // the clock's reading when the run began
    double before = 0;       // the seconds shown when it began
    double shown = 0;        // the seconds last published; they never go back
};

// What one slice posts to the main thread.
struct SolverModel::SlicePublish {
    std::int64_t job = 0;
    int iterations = 0;
    // Empty when the slice made no measurement; the model then keeps its last figure.
    std::optional<double> exploitability;
    double seconds = 0;
    bool finished = false;
    std::string reason;
    SolverPath steps;
    std::optional<SolverView> view;
    std::optional<SolverValues> values;
    // Tells "not computed in this slice" from "computed, but there are none": only the latter may
    // replace the model's values.
    bool valuesComputed = false;
};

// Starts a new solve: saves the setup texts, cancels the older run, clears its results and posts
// the build to the queue. The checks come first, so a setup that cannot be solved leaves the
// present solve untouched.
void SolverModel::solve() {
    Batch batch(this);
    if (!canSolve()) return;
    auto spot = makeSpot();
    if (!spot) return;

    settings_->setValue("solverPot", q(potText_));
    settings_->setValue("solverStack", q(stackText_));
    settings_->setValue("solverBets", QStringList{q(betTexts_[0]), q(betTexts_[1]), q(betTexts_[2])});
    settings_->setValue("solverRaises", q(raiseText_));
    settings_->setValue("solverAccuracy", q(accuracyText_));
    settings_->sync();

    // Two guards against the older run: its token asks it to stop, and the raised job number makes
    // the deliver methods ignore whatever it still posts.
    if (token_) token_->set();
    const std::int64_t job = ++job_;
    token_ = std::make_shared<CancelToken>();

    assign(running_, true, fRunning);
    assign(stopping_, false, fStopping);
    assign(errorText_, std::optional<std::string>{}, fErrorText);
    solver_.reset();
    mark(fSolver);
    assign(iterations_, 0, fIterations);
    assign(exploitability_, std::optional<double>{}, fExploitability);
    assign(seconds_, 0.0, fSeconds);
    assign(stopReason_, std::string{}, fStopReason);
    assign(path_, SolverPath{}, fPath);
    assign(crumbs_, std::vector<std::string>{}, fCrumbs);
    view_.reset();
    mark(fView);
    assign(viewPath_, std::optional<SolverPath>{}, fViewPath);
    values_.reset();
    mark(fValues);
    assign(valuesPending_, false, fValuesPending);
    assign(selectedCell_, std::optional<int>{}, fSelectedCell);
    assign(shownPlayer_, std::optional<int>{}, fShownPlayer);
    // Back to the root before the build is posted, or the first slice would read out a path from
    // the older tree.
    box_->set({});

    // The setup key and the player ids are kept as they were at the start: the key shows later
    // whether the setup has changed, and the ids let mainPlayer() find the players again.
    assign(solvedKey_, setupKey(), fSolvedKey);
    const auto& players = app_.players();
    assign(solvedPlayerIDs_,
           std::vector<QUuid>{players[static_cast<size_t>(oop_)].id, players[static_cast<size_t>(ip_)].id},
           fSolvedPlayerIDs);

    const double target = accuracyTarget();
    // The build gets the bound that the size preview applied.
    const double memoryLimit = memoryShare * physicalMemory_();
    queue_->post([spot = std::move(*spot), link = std::shared_ptr<const Link>(link_), job, target, token = token_,
                  box = box_, memoryLimit] {
        if (!link->alive.load()) return;
        auto made = PostflopSolver::create(spot, memoryLimit);
        if (!made) {
            link->post([job, text = made.error().description()](SolverModel& m) { m.deliverError(job, text); });
            return;
        }
        // Made shared because the model and the chain of slices both hold the engine from here on.
        std::shared_ptr<PostflopSolver> engine(std::move(*made));
        // Before the first slice, so that the window shows the hands while it works.
        link->post([job, engine](SolverModel& m) { m.deliverFirst(job, engine); });
        // The first slice runs within this same task. The clock is read after the build, so the
        // seconds shown leave out the time spent building.
        step({engine, target, token, box, job, link, link->clock(), 0, 0});
    });
}

// Posts the next slice as a task of its own instead of looping, so that a read-out requested by
// refresh() gets its turn between slices. The reference stays valid after the move because the
// task's slice still owns the link.
void SolverModel::enqueue(Slice slice) {
    const Link& link = *slice.link;
    link.queue->post([slice = std::move(slice)] { step(slice); });
}

// One slice on the queue: 50 ms of iterations, then the read-out of the node the
// window shows, posted to the main thread; the next slice follows while time ran out.
void SolverModel::step(Slice s) {
    const Link& link = *s.link;
    SolveOptions options;
    options.target = s.target;
    options.maxIterations = iterationCap;
    options.maxSeconds = sliceSeconds;
    options.threads = std::max(1, link.processors());
    options.checkEvery = checkEvery;
    options.finalCheck = false;
    const SolveStatus status = s.engine->solve(options, s.token);
    // Running out of time is the one reason to go on; any other reason ends the run.
    const bool more = status.reason == "time";
    // A model being destroyed wants nothing more: no measurement, no read-out.
    if (!link.alive.load()) return;

    SlicePublish p;
    p.job = s.job;
    p.iterations = status.iterations;
    p.exploitability = status.exploitability;
    // Slices run with finalCheck off, so the last one may come back without a measurement. It is
    // made here once, provided there is at least one iteration to measure.
    if (!more && !p.exploitability && s.engine->iterations() > 0) {
        p.exploitability = s.engine->exploitability();
        if (!link.alive.load()) return;
    }
    // The path is read once and travels with the results, so deliverSlice() can tell whether the
    // user moved in the meantime.
    p.steps = s.box->get();
    if (auto view = s.engine->view(p.steps)) p.view = std::move(*view);
    // A small tree gets fresh values with each slice, a large one only at the end of the run.
    if (!more || s.engine->size().bytes < valuesAlwaysBelow) {
        if (!link.alive.load()) return;
        if (auto values = s.engine->values(p.steps)) p.values = std::move(*values);
        p.valuesComputed = true;
    }
    // The clock counts nanoseconds. After More at 12 s, a reading 2.5e9 later gives 12 + 2.5 =
    // 14.5 s; the maximum keeps the shown time from going back if the clock does.
    const double elapsed = static_cast<double>(link.clock() - s.start) / 1e9;
    p.seconds = std::max(s.shown, s.before + elapsed);
    s.shown = p.seconds;
    p.finished = !more;
    // The engine's "iterations" becomes "limit", the word that the setup panel's stopText() knows.
    p.reason = status.reason == "iterations" ? "limit" : status.reason;
    link.post([p = std::move(p)](SolverModel& m) mutable { m.deliverSlice(std::move(p)); });
    // Queued after the publish is posted, so results reach the main thread in the order of the
    // slices.
    if (more) enqueue(std::move(s));
}

void SolverModel::deliverError(std::int64_t job, const std::string& text) {
    Batch batch(this);
    if (job != job_) return;
    assign(running_, false, fRunning);
    assign(stopping_, false, fStopping);
    token_.reset();
    assign(errorText_, std::optional<std::string>(text), fErrorText);
}

// Takes over the built engine and sorts its hands into grid cells, which cell() and combos() need
// before they can show anything.
void SolverModel::deliverFirst(std::int64_t job, std::shared_ptr<PostflopSolver> engine) {
    Batch batch(this);
    if (job != job_) return;
    solver_ = std::move(engine);
    mark(fSolver);
    const SolverSpot& spot = solver_->spot();
    std::array<double, 2> combos{};
    for (size_t p = 0; p < 2; ++p) {
        const auto& hands = solver_->hands()[p];
        const HandRange& range = p == 0 ? spot.oop : spot.ip;
        cellHands_[p].assign(Grid::cellCount, {});
        for (size_t h = 0; h < hands.size(); ++h) {
            const int combo = hands[h];
            // Stores the engine's hand index h, not the combination, since reach, strategy and
            // values are indexed by hand.
            cellHands_[p][static_cast<size_t>(Combos::cellOf[static_cast<size_t>(combo)])].push_back(static_cast<int>(h));
            // Adds up the start range over the engine's hands, the base for reachShare(): weights
            // 1, 0.5 and 0.25 count as 1.75 combinations.
            combos[p] += range.weights[static_cast<size_t>(combo)];
        }
    }
    assign(startCombos_, combos, fStartCombos);
}

// Progress figures apply wherever the user is; the view and values are taken only if they belong
// to the node now shown.
void SolverModel::deliverSlice(SlicePublish p) {
    Batch batch(this);
    if (p.job != job_) return;
    assign(iterations_, p.iterations, fIterations);
    if (p.exploitability) assign(exploitability_, p.exploitability, fExploitability);
    assign(seconds_, p.seconds, fSeconds);
    if (p.steps == path_) {
        if (p.view) {
            view_ = std::move(p.view);
            mark(fView);
            assign(viewPath_, std::optional<SolverPath>(p.steps), fViewPath);
        }
        if (p.valuesComputed) {
            values_ = std::move(p.values);
            mark(fValues);
            assign(valuesPending_, false, fValuesPending);
        }
    }
    if (p.finished) {
        assign(running_, false, fRunning);
        assign(stopping_, false, fStopping);
        token_.reset();
        assign(stopReason_, p.reason, fStopReason);
    }
}

// Only asks for the stop. The run stays marked as running until its last delivery arrives, which
// clears both flags.
void SolverModel::stop() {
    Batch batch(this);
    if (!running_) return;
    assign(stopping_, true, fStopping);
    if (token_) token_->set();
}

// Continues on the same engine under the same job number, so the path, the crumbs and the shown
// node stay as they are.
void SolverModel::resume() {
    Batch batch(this);
    if (!solver_ || !canResume()) return;
    token_ = std::make_shared<CancelToken>();
    assign(running_, true, fRunning);
    assign(stopping_, false, fStopping);
    assign(stopReason_, std::string{}, fStopReason);
    // Values of a large tree would go stale while iterations run, as they are read again only at
    // the end; those of a small tree are replaced slice by slice.
    if (solver_->size().bytes >= valuesAlwaysBelow) {
        values_.reset();
        mark(fValues);
        assign(valuesPending_, false, fValuesPending);
    }
    // Aims at half the present exploitability, but never looser than the setup asks: 0.4 with an
    // accuracy target of 0.3 gives 0.2, with a target of 0.1 it gives 0.1. Without a measurement
    // the start is 0.5.
    const double target = std::min(exploitability_ ? *exploitability_ / 2 : 0.5, accuracyTarget());
    // The seconds so far go in twice, as the base to add to and as the least value to show.
    enqueue({solver_, target, token_, box_, job_, link_, link_->clock(), seconds_, seconds_});
}

}  // namespace brindmoor
