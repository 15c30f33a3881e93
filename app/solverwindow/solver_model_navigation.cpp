// The solver window model's walk through the tree and its read-outs: the steps, the
// read-out of the shown node on the queue, the grid cells, the combinations, the
// reach and the hand-backs to the main window.
#include "app/solverwindow/solver_model.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/solverwindow/solver_model_private.hpp"
#include "app/solverwindow/solver_read_outs.hpp"
#include "core/cards.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

namespace brindmoor {

// Gives one breadcrumb, such as "OOP " or "IP " followed by the action's label in lower case;
// player 0 is the one out of position. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values, which bytes outside ASCII can be.
std::string SolverModel::actionCrumb(int player, const SolverAction& action) {
    std::string label = action.label();
    for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (player == 0 ? "OOP " : "IP ") + label;
}

// Splits a card number into rank (card / 4) and suit (card % 4): card 51 is rank 12, suit 3. There
// is no range check here; go() has already limited the number to 0 to 51.
std::string SolverModel::cardCrumb(int card) {
    std::string crumb(1, Cards::rankChars[static_cast<size_t>(card / 4)]);
    crumb.append(Cards::suitSymbols[card % 4]);
    return crumb;
}

// Takes one step down the tree from the shown node. The step is judged against the shown view, so
// an action index past the list, a card already on the board, or a step of the wrong kind for the
// node changes nothing.
void SolverModel::go(SolverStep step) {
    Batch batch(this);
    if (!atPath() || !view_) return;
    const SolverView& v = *view_;
    std::string label;
    if (step.kind == SolverStep::Kind::action) {
        if (v.kind != SolverNode::Kind::action || step.value < 0 ||
            step.value >= static_cast<int>(v.actions.size()))
            return;
        label = actionCrumb(v.player, v.actions[static_cast<size_t>(step.value)]);
    } else {
        if (v.kind != SolverNode::Kind::chance || step.value < 0 || step.value > 51 ||
            std::find(v.board.begin(), v.board.end(), step.value) != v.board.end())
            return;
        label = cardCrumb(step.value);
    }
    // Crumbs and path grow together, one crumb for each step, so that back() can cut both to the
    // same length.
    crumbs_.push_back(std::move(label));
    mark(fCrumbs);
    path_.push_back(step);
    mark(fPath);
    assign(selectedCell_, std::optional<int>{}, fSelectedCell);
    assign(shownPlayer_, std::optional<int>{}, fShownPlayer);
    refresh();
}

// Keeps the first n steps: from a path of three, back(1) leaves one step and back(0) returns to
// the root. An n equal to the present length is refused, as there is nothing to undo.
void SolverModel::back(int n) {
    Batch batch(this);
    if (n < 0 || n >= static_cast<int>(path_.size())) return;
    path_.resize(static_cast<size_t>(n));
    mark(fPath);
    crumbs_.resize(static_cast<size_t>(n));
    mark(fCrumbs);
    assign(selectedCell_, std::optional<int>{}, fSelectedCell);
    assign(shownPlayer_, std::optional<int>{}, fShownPlayer);
    refresh();
}

void SolverModel::refresh() {
    // The box is set even without an engine, since a running solve reads its path from there and
    // not from path_.
    box_->set(path_);
    if (!solver_) return;
    // During a solve, values are read at once only for a small tree. For a larger one they would
    // hold up the slices, so they are left to the slice that ends the run.
    const bool wantValues = !running_ || solver_->size().bytes < valuesAlwaysBelow;
    values_.reset();
    mark(fValues);
    assign(valuesPending_, wantValues, fValuesPending);
    // The task holds its own copies of the path and job number, which the deliveries compare with
    // the model's, and shares the engine, so a new solve cannot free it midway.
    queue_->post([engine = solver_, at = path_, job = job_, wantValues, link = std::shared_ptr<const Link>(link_)] {
        if (!link->alive.load()) return;
        std::optional<SolverView> view;
        if (auto v = engine->view(at)) view = std::move(*v);
        // The view is posted before the values are computed, so the strategy can appear without
        // waiting for them.
        link->post([job, at, view = std::move(view)](SolverModel& m) mutable { m.deliverView(job, at, std::move(view)); });
        if (!wantValues || !link->alive.load()) return;
        std::optional<SolverValues> values;
        if (auto v = engine->values(at)) values = std::move(*v);
        link->post([job, at, values = std::move(values)](SolverModel& m) mutable {
            m.deliverValues(job, at, std::move(values));
        });
    });
}

void SolverModel::deliverView(std::int64_t job, const SolverPath& at, std::optional<SolverView> view) {
    Batch batch(this);
    // An answer is dropped when a new solve has raised the job number or the user has moved on. A
    // missing view leaves the last one in place.
    if (job != job_ || at != path_ || !view) return;
    view_ = std::move(view);
    mark(fView);
    assign(viewPath_, std::optional<SolverPath>(at), fViewPath);
}

void SolverModel::deliverValues(std::int64_t job, const SolverPath& at, std::optional<SolverValues> values) {
    Batch batch(this);
    if (job != job_ || at != path_) return;
    // Unlike a missing view, missing values are stored too, so that the pending state ends either
    // way.
    values_ = std::move(values);
    mark(fValues);
    assign(valuesPending_, false, fValuesPending);
}

// ---- read-outs

int SolverModel::gridPlayer() const {
    // A player picked by hand wins over the player to act; at a node where nobody acts the grid
    // falls back to player 0.
    if (shownPlayer_) return *shownPlayer_;
    if (view_ && view_->kind == SolverNode::Kind::action) return view_->player;
    return 0;
}

SolverCell SolverModel::cell(int c) const {
    // The hand lists are filled by deliverFirst(), so until then the size check yields an empty
    // cell.
    if (!view_ || c < 0 || c >= Grid::cellCount || cellHands_[0].size() != Grid::cellCount) return {};
    const int g = gridPlayer();
    if (g < 0 || g > 1) return {};
    return SolverReadOuts::cell(*view_, values_, cellHands_[static_cast<size_t>(g)][static_cast<size_t>(c)], g, c);
}

std::vector<SolverCombo> SolverModel::combos(int c) const {
    if (!view_ || !solver_ || c < 0 || c >= Grid::cellCount || cellHands_[0].size() != Grid::cellCount) return {};
    const int g = gridPlayer();
    if (g < 0 || g > 1) return {};
    return SolverReadOuts::combos(*view_, values_, cellHands_[static_cast<size_t>(g)][static_cast<size_t>(c)],
                                  solver_->hands()[static_cast<size_t>(g)], g);
}

double SolverModel::comboCount(int p) const {
    if (!view_ || p < 0 || p > 1) return 0;
    double sum = 0;
    for (float r : view_->reach[static_cast<size_t>(p)]) sum += r;
    return sum;
}

double SolverModel::reachShare(int p) const {
    if (p < 0 || p > 1) return 0;
    const double start = startCombos_[static_cast<size_t>(p)];
    // Written as a negation so that a NaN start also gives 0. With 300 combinations at the start
    // and 12 left the share is 0.04; the cap absorbs rounding above 1.
    if (!(start > 0)) return 0;
    return std::min(comboCount(p) / start, 1.0);
}

bool SolverModel::isRareNode() const {
    return view_ && SolverReadOuts::isRare(path_, reachShare(0), reachShare(1));
}

std::optional<int> SolverModel::mainPlayer(int p) const {
    if (solvedPlayerIDs_.size() != 2 || p < 0 || p > 1) return std::nullopt;
    const auto& players = app_.players();
    // Matches by id, not by position, because the main window's list may have changed since the
    // solve; a player no longer in it gives none.
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].id == solvedPlayerIDs_[static_cast<size_t>(p)]) return static_cast<int>(i);
    return std::nullopt;
}

void SolverModel::sendRange(int p) {
    if (!view_ || !solver_) return;
    const auto index = mainPlayer(p);
    if (!index) return;
    app_.setRange(SolverReadOuts::rounded(solver_->range(p, *view_)), *index);
}

bool SolverModel::canSendBoard() const { return view_ && view_->board != app_.board(); }

}  // namespace brindmoor
