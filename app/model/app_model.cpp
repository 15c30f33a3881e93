/*
 * Holds the state of a poker equity window and keeps its calculation in step with it. Operations
 * that change observed fields run inside a Batch, so their signals go out together when the
 * outermost one closes. Edits to a range or the board end in changed(), which marks the result
 * stale, saves the settings and, with auto-calculate on, schedules calculate() after a short
 * delay. calculate() hands copies of the ranges and board to the runner, whose reports return as
 * queued calls to deliverProgress() and deliverFinal(). A job number ties each report to its run,
 * so reports from a replaced run are ignored.
 */
#include "app/model/app_model.hpp"

#include <algorithm>

#include <QSettings>
#include <QStringList>

#include "core/range_text.hpp"
#include "library/range_library_store.hpp"
#include "library/strict_settings.hpp"

namespace brindmoor {

namespace {

const std::vector<std::string> defaultPlayers = {"JJ+,AKs,AKo", "77+,ATs+,KQs,AJo+"};

// Positions count from zero and names from one, so position 0 gives "Player 1".
std::string playerName(size_t position) { return "Player " + std::to_string(position + 1); }

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

AppModel::AppModel(Services services, QObject* parent)
    : QObject(parent),
      settings_(services.settings),
      scheduler_(std::move(services.scheduler)),
      runner_(std::move(services.runner)) {
    // load() and the steps below mark fields as changed. Without this batch the marks would linger
    // and go out with the first later operation.
    Batch batch(this);
    // The settings must be settled before the library store is built and load() runs, as both use
    // settings_.
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    if (!scheduler_) scheduler_ = std::make_unique<TimerScheduler>();
    if (!runner_) runner_ = std::make_unique<ThreadPoolEquityRunner>();
    library_ = std::make_unique<RangeLibraryStore>(settings_);

    load();
    // load() fills players_ only from a stored list of 2 to 6 ranges, so on a first start the list
    // is still empty here.
    if (players_.size() < 2) {
        players_.clear();
        for (size_t i = 0; i < defaultPlayers.size(); ++i) players_.emplace_back(playerName(i), defaultPlayers[i]);
        mark(fPlayers);
    }
    // load() takes the stored index as it is, and player() indexes without a check. With two
    // players a stored 7 becomes 1 and a stored -3 becomes 0.
    assign(selected_, std::min(static_cast<int>(players_.size()) - 1, std::max(selected_, 0)), fSelected);
    // The first calculation runs from the scheduler rather than inside the constructor, and does
    // so whatever autoCalculate_ says.
    schedule(0);
}

AppModel::~AppModel() {
    // The scheduled task captures this, so it is cancelled before the members go. Jobs replaced
    // earlier had their tokens set at that time; only the latest one still needs it here.
    if (pending_) pending_->cancel();
    if (token_) token_->set();
    // The runner waits for its jobs; with their tokens set that is at most one unit of work.
    runner_.reset();
}

template <class T>
void AppModel::write(T& field, const T& value, Field f) {
    // The setters built on this neither save nor schedule. A caller that wants either follows up
    // with save() or autoChanged().
    Batch batch(this);
    assign(field, value, f);
}

void AppModel::emitChanges(std::uint32_t d) {
    // The batcher keeps its depth raised during this call, so a slot that changes the model adds
    // to the next round and does not emit from inside this one.
    if (d & fPlayers) emit playersChanged();
    if (d & fSelected) emit selectedChanged();
    if (d & fBoard) emit boardChanged();
    if (d & fBoardText) emit boardTextChanged();
    if (d & fBoardError) emit boardErrorChanged();
    if (d & fAutoCalculate) emit autoCalculateChanged();
    if (d & fBandFrom) emit bandFromChanged();
    if (d & fBandTo) emit bandToChanged();
    if (d & fBrush) emit brushChanged();
    if (d & fSideTab) emit sideTabChanged();
    if (d & fGroupMode) emit groupModeChanged();
    if (d & fGroupKind) emit groupKindChanged();
    if (d & fResult) emit resultChanged();
    if (d & fResultError) emit resultErrorChanged();
    if (d & fRunning) emit runningChanged();
    if (d & fStale) emit staleChanged();
    if (d & fCheckedMade) emit checkedMadeChanged();
    if (d & fCheckedDraws) emit checkedDrawsChanged();
    emit modelChanged();
}

// ---- plain fields the views write

void AppModel::setSelected(int index) {
    Batch batch(this);
    // An invalid index is ignored, because selectedPlayer() and player() use selected_ unchecked.
    if (index >= 0 && index < static_cast<int>(players_.size())) assign(selected_, index, fSelected);
}

void AppModel::setBoardText(const std::string& text) { write(boardText_, text, fBoardText); }
void AppModel::setAutoCalculate(bool on) { write(autoCalculate_, on, fAutoCalculate); }
void AppModel::setBrush(double weight) { write(brush_, weight, fBrush); }
void AppModel::setSideTab(SideTab tab) { write(sideTab_, tab, fSideTab); }
void AppModel::setGroupMode(GroupMode mode) { write(groupMode_, mode, fGroupMode); }
void AppModel::setGroupKind(KindFilter kind) { write(groupKind_, kind, fGroupKind); }
void AppModel::setCheckedMade(const std::set<MadeHand>& made) { write(checkedMade_, made, fCheckedMade); }
void AppModel::setCheckedDraws(const std::set<Draw>& draws) { write(checkedDraws_, draws, fCheckedDraws); }

// ---- settings

void AppModel::load() {
    using namespace StrictSettings;
    const QSettings& s = *settings_;

    // The list is taken whole or not at all. A single entry that does not parse still yields a
    // player, with the range PlayerState falls back to.
    if (auto ranges = readStringList(s, "ranges"); ranges && ranges->size() >= 2 && ranges->size() <= 6) {
        players_.clear();
        for (size_t i = 0; i < ranges->size(); ++i) players_.emplace_back(playerName(i), (*ranges)[i]);
        mark(fPlayers);
    }
    if (auto text = readString(s, "board")) {
        if (auto cards = Cards::parseList(*text); cards && cards->size() <= 5) {
            assign(board_, *cards, fBoard);
            assign(boardText_, Cards::listText(*cards), fBoardText);
        }
    }
    // mode() is a constant and save() writes no such key, so a stored one is removed.
    settings_->remove("mode");
    assign(selected_, readInt(s, "selected").value_or(0), fSelected);
    if (auto on = readBool(s, "autoCalculate")) assign(autoCalculate_, *on, fAutoCalculate);
    // Exact comparison works here because all four weights are binary fractions that a double
    // holds without rounding. Any other stored number leaves the default brush.
    if (auto brush = readDouble(s, "brush"); brush && (*brush == 0.25 || *brush == 0.5 || *brush == 0.75 || *brush == 1.0))
        assign(brush_, *brush, fBrush);
    if (auto tab = readString(s, "sideTab")) {
        if (auto parsed = fromRawValue<SideTab>(*tab)) assign(sideTab_, *parsed, fSideTab);
    }
}

void AppModel::save() {
    QStringList ranges;
    // Ranges and board are written from the parsed values, not from the text fields, so half-typed
    // or faulty text never reaches the settings.
    for (const auto& p : players_) ranges << q(RangeText::format(p.range));
    settings_->setValue("ranges", ranges);
    settings_->setValue("board", q(Cards::listText(board_)));
    settings_->setValue("selected", selected_);
    settings_->setValue("autoCalculate", autoCalculate_);
    settings_->setValue("brush", brush_);
    settings_->setValue("sideTab", q(std::string(rawValue(sideTab_))));
    settings_->sync();
}

// ---- players

void AppModel::addPlayer() {
    Batch batch(this);
    if (players_.size() >= 6) return;
    players_.emplace_back(playerName(players_.size()), "random");
    mark(fPlayers);
    assign(selected_, static_cast<int>(players_.size()) - 1, fSelected);
    // A result has one entry per player, so it no longer lines up once the count changes. It is
    // dropped at once instead of being shown as stale until the next run.
    dropResult();
    changed();
}

void AppModel::removePlayer(int index) {
    Batch batch(this);
    if (players_.size() <= 2 || index < 0 || index >= static_cast<int>(players_.size())) return;
    players_.erase(players_.begin() + index);
    // Names follow positions, so the players behind the gap are renumbered; their ids stay.
    for (size_t i = 0; i < players_.size(); ++i) players_[i].name = playerName(i);
    mark(fPlayers);
    // Keeps the same player selected when one before it goes: with 2 selected, removing 0 gives 1
    // and removing 3 leaves 2. Removing the selected player 2 selects 1. The test for below 1
    // stops 0 from becoming -1.
    int s = (selected_ < index || selected_ < 1) ? selected_ : selected_ - 1;
    s = std::min(s, static_cast<int>(players_.size()) - 1);
    assign(selected_, s, fSelected);
    dropResult();
    changed();
}

// ---- range edits

void AppModel::beginEdit() {
    Batch batch(this);
    // There is one snapshot per player and each call overwrites it, so undo() goes back to the
    // state before the latest beginEdit().
    player().undo = player().range;
    mark(fPlayers);
}

void AppModel::rangeChanged() {
    // Callers write the range first and then call this, which derives the text from it and
    // discards any half-picked hand or parse error that no longer applies.
    PlayerState& p = player();
    p.holeDraft.reset();
    p.text = RangeText::format(p.range);
    p.textError.reset();
    mark(fPlayers);
    changed();
}

void AppModel::setSelectedRange(const HandRange& range) {
    // Leaves the text and the draft untouched, so callers finish with rangeChanged().
    player().range = range;
    mark(fPlayers);
}

void AppModel::setCell(int cell, bool on) {
    Batch batch(this);
    // Takes no undo snapshot. A caller painting several cells calls beginEdit() once beforehand,
    // and undo() then reverts the whole stroke.
    player().range.setCell(cell, on ? brush_ : 0);
    rangeChanged();
}

void AppModel::toggleCombo(int combo) {
    Batch batch(this);
    beginEdit();
    double& w = player().range.weights[static_cast<size_t>(combo)];
    w = w > 0 ? 0 : brush_;  // zero, below zero or not a number all become the brush
    rangeChanged();
}

void AppModel::setCombos(int cell, bool on) {
    Batch batch(this);
    // Unlike setCell(), this takes its own snapshot, so each call is one undo step.
    beginEdit();
    player().range.setCell(cell, on ? brush_ : 0);
    rangeChanged();
}

void AppModel::keepFlushSuit(int suit) {
    Batch batch(this);
    beginEdit();
    player().range.keepFlushSuit(suit);
    rangeChanged();
}

void AppModel::applyGroup(HandGroup group) {
    Batch batch(this);
    beginEdit();
    const std::vector<int> groupCells = cells(group, groupKind_);
    player().range.apply(groupCells, groupMode_, brush_);
    rangeChanged();
}

void AppModel::loadSaved(const SavedRange& saved) {
    Batch batch(this);
    beginEdit();
    player().range = saved.range();
    // The source is kept beside the range so that sourceLabel() can compare the two and show when
    // the range has since been edited.
    player().source = saved;
    rangeChanged();
}

void AppModel::setSource(const SavedRange& saved) {
    Batch batch(this);
    // Only the label depends on the source, so nothing is saved or recalculated.
    player().source = saved;
    mark(fPlayers);
}

void AppModel::editText(const std::string& text) {
    Batch batch(this);
    PlayerState& p = player();
    // rangeChanged() is not used here because it would replace the text with its canonical form
    // while the user is typing. Text that does not parse sets the error and leaves the last good
    // range in force.
    p.text = text;
    mark(fPlayers);
    auto parsed = RangeText::parse(text);
    if (!parsed) {
        p.textError = parsed.error().description();
        return;
    }
    p.textError.reset();
    // Text that spells the same range another way needs no new calculation.
    if (*parsed == p.range) return;
    p.range = *parsed;
    p.holeDraft.reset();
    changed();
}

void AppModel::setBand(double from, double to) {
    Batch batch(this);
    assign(bandFrom_, from, fBandFrom);
    assign(bandTo_, to, fBandTo);
    const HandRange r = HandRange::band(from, to).scaled(brush_);
    // The band ends are stored even when they produce the same range, but only a different range
    // triggers a save and a recalculation. No undo snapshot is taken here.
    if (r == player().range) return;
    setSelectedRange(r);
    rangeChanged();
}

void AppModel::clearRange() {
    Batch batch(this);
    beginEdit();
    player().range = HandRange::empty();
    player().source.reset();
    rangeChanged();
}

void AppModel::fillRange() {
    Batch batch(this);
    beginEdit();
    player().range = HandRange::full();
    player().source.reset();
    rangeChanged();
}

void AppModel::undo() {
    Batch batch(this);
    PlayerState& p = player();
    if (!p.undo) return;
    p.range = *p.undo;
    // The snapshot is used up, so a second undo does nothing. It holds the range alone; the source
    // stays as it is.
    p.undo.reset();
    rangeChanged();
}

void AppModel::setRange(const HandRange& range, int index) {
    Batch batch(this);
    if (index < 0 || index >= static_cast<int>(players_.size())) return;
    // The index may name a player other than the selected one, while beginEdit() and
    // rangeChanged() act on the selected one only, so their steps are repeated here for this
    // player.
    PlayerState& p = players_[static_cast<size_t>(index)];
    p.undo = p.range;
    p.source.reset();
    p.range = range;
    p.holeDraft.reset();
    p.text = RangeText::format(range);
    p.textError.reset();
    mark(fPlayers);
    changed();
}

// ---- board hits

bool AppModel::canKeepSelected() const {
    // With nothing ticked, keepSelected() would set every combo to zero, so at least one tick is
    // required.
    return board_.size() >= 3 && (!checkedMade_.empty() || !checkedDraws_.empty());
}

void AppModel::keepSelected() {
    Batch batch(this);
    if (!canKeepSelected()) return;
    beginEdit();
    CardMask blocked = Cards::maskOf(board_);
    for (CardId c : deadCardsExcept(selected_)) blocked |= Cards::bit(c);
    // Works on a copy, so the player's range is replaced in one go after the loop.
    HandRange r = player().range;
    for (int k = 0; k < Combos::count; ++k) {
        double& w = r.weights[static_cast<size_t>(k)];
        // Written as a negation so that a weight that is not a number is skipped along with zero
        // and negative ones.
        if (!(w > 0)) continue;
        // A combo using a board card or a card of another player's exact hand cannot be dealt, so
        // it goes whatever is ticked.
        if (Combos::masks[static_cast<size_t>(k)] & blocked) {
            w = 0;
            continue;
        }
        const auto pair = Combos::cards[static_cast<size_t>(k)];
        const HitInfo info = BoardHits::classify(pair.low, pair.high, board_);
        // One match is enough: a combo whose made hand is not ticked still stays if any of its
        // draws is.
        bool keep = checkedMade_.count(info.made) > 0;
        for (Draw d : checkedDraws_) keep = keep || info.draws.contains(d);
        if (!keep) w = 0;
    }
    setSelectedRange(r);
    assign(checkedMade_, {}, fCheckedMade);
    assign(checkedDraws_, {}, fCheckedDraws);
    rangeChanged();
}

std::optional<HitSummary> AppModel::hits() const {
    if (board_.size() < 3) return std::nullopt;
    return BoardHits::summarize(selectedPlayer().range, board_, deadCardsExcept(selected_));
}

// ---- cards

std::vector<CardId> AppModel::deadCardsExcept(int player) const {
    std::vector<CardId> dead;
    for (size_t i = 0; i < players_.size(); ++i) {
        if (static_cast<int>(i) == player) continue;
        // Only a range that amounts to one exact hand fixes its cards; a wider range rules out
        // none.
        if (auto exact = players_[i].range.exactCards()) {
            dead.push_back(exact->first);
            dead.push_back(exact->second);
        }
    }
    return dead;
}

std::set<CardId> AppModel::blockedCards(int player) const {
    std::set<CardId> blocked(board_.begin(), board_.end());
    for (CardId c : deadCardsExcept(player)) blocked.insert(c);
    return blocked;
}

void AppModel::setHoleCard(int slot, std::optional<CardId> card) {
    Batch batch(this);
    PlayerState& p = player();
    HoleDraft pair{};
    // Picking continues from the draft if there is one, otherwise from the exact hand the range
    // stands for, otherwise from two empty slots.
    if (p.holeDraft) {
        pair = *p.holeDraft;
    } else if (auto exact = p.range.exactCards()) {
        pair = {exact->first, exact->second};
    }
    pair[static_cast<size_t>(slot)] = card;
    // The range changes only once two different cards are set. Clearing one slot of an exact hand
    // therefore keeps the range and stores a draft with the other card; rangeChanged() drops the
    // draft when the hand is complete.
    if (pair[0] && pair[1] && *pair[0] != *pair[1]) {
        beginEdit();
        p.source.reset();
        p.range = HandRange::single(*pair[0], *pair[1]);
        rangeChanged();
        return;
    }
    p.holeDraft = pair;
    mark(fPlayers);
}

void AppModel::setBoard(int slot, std::optional<CardId> card) {
    Batch batch(this);
    const size_t before = board_.size();
    std::vector<CardId> b = board_;
    const auto at = static_cast<size_t>(slot);
    if (!card) {
        // The board is a list without gaps: clearing slot 1 of four cards moves the last two down
        // by one. Likewise, a card set in slot 4 of a two-card board is appended at index 2.
        if (at < b.size()) b.erase(b.begin() + slot);
    } else if (at < b.size()) {
        b[at] = *card;
    } else if (b.size() <= 4) {
        b.push_back(*card);
    }
    assign(board_, b, fBoard);
    assign(boardText_, Cards::listText(board_), fBoardText);
    assign(boardError_, std::optional<std::string>{}, fBoardError);
    changed();
    // The hits tab opens only when the board grows from below three cards to three or more, so
    // swapping a card later leaves the chosen tab alone.
    if (before < 3 && board_.size() >= 3) assign(sideTab_, SideTab::hits, fSideTab);
}

void AppModel::applyBoardText() {
    Batch batch(this);
    auto cards = Cards::parseList(boardText_);
    // Each failed check sets the error and returns, leaving the board and the typed text as they
    // were. Only accepted text is rewritten in canonical form.
    if (!cards) {
        assign(boardError_, std::optional<std::string>(cards.error().description()), fBoardError);
        return;
    }
    if (cards->size() > 5) {
        assign(boardError_, std::optional<std::string>("The board has 5 cards or fewer."), fBoardError);
        return;
    }
    if (auto clash = boardClash(*cards)) {
        assign(boardError_, clash, fBoardError);
        return;
    }
    const size_t before = board_.size();
    assign(board_, *cards, fBoard);
    if (before <= 2 && board_.size() >= 3) assign(sideTab_, SideTab::hits, fSideTab);
    assign(boardText_, Cards::listText(board_), fBoardText);
    assign(boardError_, std::optional<std::string>{}, fBoardError);
    changed();
}

void AppModel::setBoardCards(const std::vector<CardId>& cards) {
    Batch batch(this);
    if (cards.size() > 5) return;
    CardMask seen = 0;
    for (CardId c : cards) {
        // The range test comes first so that Cards::bit() gets only ids from 0 to 51. Bad ids,
        // duplicates and overlong lists are ignored without a message; only a clash with a hand
        // sets the error.
        if (c < 0 || c > 51 || (seen & Cards::bit(c))) return;
        seen |= Cards::bit(c);
    }
    if (auto clash = boardClash(cards)) {
        assign(boardError_, clash, fBoardError);
        return;
    }
    assign(board_, cards, fBoard);
    assign(boardText_, Cards::listText(cards), fBoardText);
    assign(boardError_, std::optional<std::string>{}, fBoardError);
    changed();
}

void AppModel::clearBoard() {
    Batch batch(this);
    assign(board_, std::vector<CardId>{}, fBoard);
    assign(boardText_, std::string{}, fBoardText);
    assign(boardError_, std::optional<std::string>{}, fBoardError);
    changed();
}

std::optional<std::string> AppModel::boardClash(const std::vector<CardId>& cards) const {
    for (size_t i = 0; i < players_.size(); ++i) {
        const auto exact = players_[i].range.exactCards();
        if (!exact) continue;
        for (CardId c : cards) {
            if (c == exact->first || c == exact->second)
                return Cards::text(c) + " is in the hand of Player " + std::to_string(i + 1) + ".";
        }
    }
    return std::nullopt;
}

// ---- the equity job

std::optional<PlayerEquity> AppModel::equity(int index) const {
    // The sizes are compared so that an entry is never read for a different line-up of players.
    if (!result_ || result_->players.size() != players_.size()) return std::nullopt;
    if (index < 0 || index >= static_cast<int>(result_->players.size())) return std::nullopt;
    return result_->players[static_cast<size_t>(index)];
}

void AppModel::schedule(int delayMs) {
    // Each call replaces the waiting task. With a delay of 250 ms, changes at 0, 100 and 200 ms
    // lead to one calculation at about 450 ms.
    if (pending_) pending_->cancel();
    pending_ = scheduler_->schedule(delayMs, [this] {
        // The handle stays in `pending_`; cancelling a task that ran does nothing.
        calculate();
    });
}

void AppModel::changed() {
    Batch batch(this);
    assign(stale_, true, fStale);
    // Saves whether or not auto-calculate is on; with it off, the stale flag stays set until
    // calculate() is called.
    save();
    if (autoCalculate_) schedule(250);
}

void AppModel::autoChanged() {
    Batch batch(this);
    save();
    // Switching auto-calculate on catches up at once, but only if there is something to catch up
    // on.
    if (autoCalculate_ && (stale_ || !result_)) schedule(0);
}

void AppModel::calculate() {
    Batch batch(this);
    // This run covers whatever the waiting task would have calculated, and the job before it is
    // told to stop.
    if (pending_) pending_->cancel();
    if (token_) token_->set();

    EquityRequest request;
    for (const auto& p : players_) request.ranges.push_back(p.range);
    request.board = board_;
    request.mode = mode();
    request.seed = 1;
    request.targetStdErr = 0.0001;
    request.timeLimit = 60;
    request.budget = 4.5e9;

    // The callbacks carry this number. The old result_ stays in place until the new job's first
    // report replaces it.
    const std::int64_t job = ++jobID_;
    token_ = std::make_shared<CancelToken>();
    assign(running_, true, fRunning);
    assign(stale_, false, fStale);
    assign(resultError_, std::optional<std::string>{}, fResultError);

    // Deliveries come back as queued calls on this object; Qt drops them when the
    // model is gone.
    runner_->start(
        std::move(request), token_,
        [this, job](const EquityResult& partial) {
            // Runs on the job's thread, so it touches no field and only queues a call to the
            // model's thread. The partial result is captured by value because the reference may
            // not outlive this callback.
            QMetaObject::invokeMethod(this, [this, job, partial] { deliverProgress(job, partial); },
                                      Qt::QueuedConnection);
        },
        [this, job](const Result<EquityResult, EquityError>& outcome) {
            QMetaObject::invokeMethod(this, [this, job, outcome] { deliverFinal(job, outcome); },
                                      Qt::QueuedConnection);
        });
}

void AppModel::deliverProgress(std::int64_t job, const EquityResult& partial) {
    Batch batch(this);
    // If job 3 has started while a report of job 2 is still queued, 2 differs from 3 and the
    // report is dropped.
    if (job != jobID_ || job == finishedJob_) return;
    result_ = partial;
    mark(fResult);
}

void AppModel::deliverFinal(std::int64_t job, const Result<EquityResult, EquityError>& outcome) {
    Batch batch(this);
    if (job != jobID_) return;
    if (outcome) {
        if (job == finishedJob_) return;
        result_ = *outcome;
        mark(fResult);
    } else {
        // A failure also clears partial results that this job has already delivered.
        result_.reset();
        mark(fResult);
        assign(resultError_, std::optional<std::string>(outcome.error().description()), fResultError);
    }
    finishedJob_ = job;
    assign(running_, false, fRunning);
    token_.reset();
}

void AppModel::dropResult() {
    if (token_) token_->set();
    token_.reset();
    // Moves to a number no job carries. If job 4 is running, both counters become 5, its queued
    // reports no longer match, and the next run is 6. As its final report will be ignored,
    // running_ has to be cleared here.
    ++jobID_;
    finishedJob_ = jobID_;
    assign(running_, false, fRunning);
    result_.reset();
    mark(fResult);
    assign(resultError_, std::optional<std::string>{}, fResultError);
}

void AppModel::stop() {
    if (pending_) pending_->cancel();
    // The token and job number are kept, so running_ stays true until the job's final outcome
    // reaches deliverFinal().
    if (token_) token_->set();
}

}  // namespace brindmoor
