// The solver window model's setup: fields and signals, settings, the setup check,
// the setup key and the size preview.
#include "app/solverwindow/solver_model.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <thread>

#include <QSettings>
#include <QStringList>

#include "app/solverwindow/solver_model_private.hpp"
#include "app/solverwindow/solver_read_outs.hpp"
#include "core/fmt.hpp"
#include "core/range_text.hpp"
#include "core/steady_time.hpp"
#include "core/unicode.hpp"
#include "library/strict_settings.hpp"
#include "solver/physical_memory.hpp"

namespace brindmoor {

namespace {

// A number typed in the setup: blanks trimmed at both ends as in the size lists (a
// pasted no-break space too, a line break never), every "," read as ".", then the
// whole text as one finite decimal number with an optional sign. "inf" and "nan" are
// no reading: a pot of infinity or an accuracy of "nan" would make no solve.
std::optional<double> readSetupNumber(std::string_view text) {
    std::string s = Unicode::trimBlanks(text);
    std::replace(s.begin(), s.end(), ',', '.');
    // This view points into s, so s must stay alive and unchanged until the parse is done. "+97,5"
    // has become "+97.5" by now.
    std::string_view digits = s;
    // from_chars takes a "-" but no "+"; one sign only.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        // Without this test "+-5" would pass: once the plus is removed, from_chars would accept
        // the minus that follows.
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) return std::nullopt;
    }
    double x = 0;
    const char* last = digits.data() + digits.size();
    const auto r = std::from_chars(digits.data(), last, x, std::chars_format::general);
    // The pointer test refuses text after the number: "5.5bb" stops at the first b, and "1,000.5",
    // now "1.000.5", stops at its second point. An empty text and a number too large for a double
    // come back as errors in ec. The finite test is needed because from_chars itself accepts "inf"
    // and "nan".
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(x)) return std::nullopt;
    return x;
}

// The size line of a spot, counted without allocating the solve's storage.
SolverSizePreview estimate(const SolverSpot& spot, double memory) {
    auto layout = Layout::build(spot);
    // A tree that can't be laid out yields its error sentence as the preview line, and the false
    // flag keeps canSolve() from allowing a start.
    if (!layout) return {layout.error().description(), false};
    const SolverSize& size = layout->size;
    const std::string text =
        Fmt::group(size.nodes) + " nodes \u00b7 " + SolverSize::text(size.bytes) + " of memory";
    // The larger limit goes first, since a size above it is above the slow limit too. With 16 GB
    // of memory, more than 9.6 GB is refused, while more than 1.6 GB is allowed with a warning.
    if (size.bytes > SolverModel::memoryShare * memory)
        return {text + ". That is too much for this computer: use fewer bet sizes or smaller ranges.", false};
    if (size.bytes > SolverModel::slowShare * memory)
        return {text + ". A solve of this size can take many minutes.", true};
    return {text, true};
}

}  // namespace

SolverModel::SolverModel(AppModel& app, Services services, QObject* parent)
    : QObject(parent),
      app_(app),
      settings_(services.settings),
      scheduler_(std::move(services.scheduler)),
      clock_(std::move(services.clock)),
      physicalMemory_(std::move(services.physicalMemory)),
      processors_(std::move(services.processors)),
      estimates_(std::move(services.estimates)),
      queue_(std::move(services.queue)) {
    Batch batch(this);
    if (!settings_) {
        // ownSettings_ is filled just for the default store; a store passed in stays the caller's,
        // and settings_ points at whichever is used.
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    if (!scheduler_) scheduler_ = std::make_unique<TimerScheduler>();
    if (!clock_) clock_ = steadyNanoseconds;
    if (!physicalMemory_) physicalMemory_ = physicalMemoryBytes;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    if (!processors_) processors_ = [] { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); };
    if (!queue_) queue_ = std::make_unique<SerialWorkQueue>();
    if (!estimates_) estimates_ = std::make_unique<SerialWorkQueue>();
    // The link takes the raw queue pointer, the clock and the processor count, so it must be made
    // after their defaults are in place. Posted blocks share ownership of it, so they can still
    // read its flags while the model is being destroyed.
    link_ = std::make_shared<Link>(this, queue_.get(), clock_, processors_);
    load();
    // Taken after load(), so that the first later change is compared with the loaded setup and not
    // with an empty key.
    announcedKey_ = setupKey();

    // The setup key reads the main window's players and board.
    connect(&app_, &AppModel::playersChanged, this, [this] {
        // Nothing of the model's own changes here, so the key is merely marked as possibly
        // different; emitChanges() works out whether it is.
        Batch b(this);
        setupTouched();
    });
    connect(&app_, &AppModel::boardChanged, this, [this] {
        Batch b(this);
        setupTouched();
    });
}

// The flags must be set before the queues are reset, because the resets wait for running blocks
// and those blocks look at the flags to end early.
SolverModel::~SolverModel() {
    link_->alive.store(false);
    // Run numbers start at 0 and grow, so -1 matches none of them: an estimate that has not begun
    // counting returns at its first test.
    link_->latestSize.store(-1);
    if (token_) token_->set();
    if (sizeWait_) sizeWait_->cancel();
    // Joins the threads: the block that runs sees the flags and ends within one
    // iteration without read-outs; the blocks not started are dropped. Results already
    // posted go with this object.
    queue_.reset();
    estimates_.reset();
}

template <class T>
void SolverModel::write(T& field, const T& value, Field f) {
    // The batch holds the field's signal and the key check together until both are marked. The
    // mask lists the fields that setupKey() reads; a new field in that key must be added here too.
    // The accuracy is left out, so changing it leaves the size preview valid.
    Batch batch(this);
    assign(field, value, f);
    if (f & (fOop | fIp | fPotText | fStackText | fBetTexts | fRaiseText)) setupTouched();
}

void SolverModel::emitChanges(std::uint32_t d) {
    // The mark means "may have changed". Building the key settles it: an edit to a player outside
    // the two seats yields the same text, and the bit is dropped.
    if (d & fSetupKey) {
        std::string key = setupKey();
        if (key == announcedKey_) {
            d &= ~static_cast<std::uint32_t>(fSetupKey);
        } else {
            // Stored before the first signal goes out, so a slot that changes the setup again is
            // compared with the key being announced now.
            announcedKey_ = std::move(key);
        }
    }
    if (d & fOop) emit oopChanged();
    if (d & fIp) emit ipChanged();
    if (d & fPotText) emit potTextChanged();
    if (d & fStackText) emit stackTextChanged();
    if (d & fBetTexts) emit betTextsChanged();
    if (d & fRaiseText) emit raiseTextChanged();
    if (d & fAccuracyText) emit accuracyTextChanged();
    if (d & fSolver) emit solverChanged();
    if (d & fIterations) emit iterationsChanged();
    if (d & fExploitability) emit exploitabilityChanged();
    if (d & fSeconds) emit secondsChanged();
    if (d & fRunning) emit runningChanged();
    if (d & fStopping) emit stoppingChanged();
    if (d & fStopReason) emit stopReasonChanged();
    if (d & fErrorText) emit errorTextChanged();
    if (d & fPath) emit pathChanged();
    if (d & fCrumbs) emit crumbsChanged();
    if (d & fView) emit viewChanged();
    if (d & fViewPath) emit viewPathChanged();
    if (d & fValues) emit valuesChanged();
    if (d & fValuesPending) emit valuesPendingChanged();
    if (d & fSolvedKey) emit solvedKeyChanged();
    if (d & fSolvedPlayerIDs) emit solvedPlayerIDsChanged();
    if (d & fStartCombos) emit startCombosChanged();
    if (d & fSize) emit sizeChanged();
    if (d & fSizeKey) emit sizeKeyChanged();
    if (d & fShownPlayer) emit shownPlayerChanged();
    if (d & fSelectedCell) emit selectedCellChanged();
    if (d & fSetupKey) emit setupKeyChanged();
    // If the key bit was the only one and has been dropped above, nothing is left and this signal
    // stays silent too.
    if (d != 0) emit modelChanged();
}

// ---- setup fields

void SolverModel::setOop(int index) { write(oop_, index, fOop); }
void SolverModel::setIp(int index) { write(ip_, index, fIp); }
void SolverModel::setPotText(const std::string& text) { write(potText_, text, fPotText); }
void SolverModel::setStackText(const std::string& text) { write(stackText_, text, fStackText); }
void SolverModel::setRaiseText(const std::string& text) { write(raiseText_, text, fRaiseText); }
void SolverModel::setAccuracyText(const std::string& text) { write(accuracyText_, text, fAccuracyText); }

void SolverModel::setBetText(int street, const std::string& text) {
    if (street < 0 || street > 2) return;
    // The edit is made on a copy because write() compares the new value with the field; changing
    // the field in place would leave no difference to notice.
    auto texts = betTexts_;
    texts[static_cast<size_t>(street)] = text;
    write(betTexts_, texts, fBetTexts);
}

void SolverModel::setShownPlayer(std::optional<int> player) { write(shownPlayer_, player, fShownPlayer); }
void SolverModel::setSelectedCell(std::optional<int> cell) { write(selectedCell_, cell, fSelectedCell); }

// ---- settings

void SolverModel::load() {
    using namespace StrictSettings;
    const QSettings& s = *settings_;
    // A missing or unreadable entry leaves the member's default, such as a pot of "5.5". assign()
    // is used without marking the setup key, since the constructor records the key right after
    // this.
    if (auto t = readString(s, "solverPot")) assign(potText_, *t, fPotText);
    if (auto t = readString(s, "solverStack")) assign(stackText_, *t, fStackText);
    // A list of another length is ignored as a whole, so the three streets keep their defaults
    // together.
    if (auto list = readStringList(s, "solverBets"); list && list->size() == 3)
        assign(betTexts_, {(*list)[0], (*list)[1], (*list)[2]}, fBetTexts);
    if (auto t = readString(s, "solverRaises")) assign(raiseText_, *t, fRaiseText);
    if (auto t = readString(s, "solverAccuracy")) assign(accuracyText_, *t, fAccuracyText);
}

// ---- the setup

Result<SolverSpot, SolverError> SolverModel::makeSpot() const {
    const auto& players = app_.players();
    const int n = static_cast<int>(players.size());
    // The range tests come before the casts to size_t below, where a negative index would turn
    // into a huge one.
    if (oop_ < 0 || oop_ >= n || ip_ < 0 || ip_ >= n || oop_ == ip_)
        return fail(SolverError::config("Choose two different players."));
    const auto& board = app_.board();
    if (board.size() < 3 || board.size() > 5)
        return fail(SolverError::board("Put 3, 4 or 5 cards on the board in the main window."));
    const auto pot = readSetupNumber(potText_);
    if (!pot || !(*pot > 0)) return fail(SolverError::config("The pot must be a number above 0."));
    const auto stack = readSetupNumber(stackText_);
    // Unlike the pot, a stack of 0 is accepted.
    if (!stack || *stack < 0) return fail(SolverError::config("The stack must be a number."));

    SolverTreeConfig tree({}, {});
    tree.pot = *pot;
    tree.stack = *stack;
    // One raise text serves all three streets and both players, so it is parsed once, ahead of the
    // loop.
    auto raises = BetSize::parseList(raiseText_);
    if (!raises) return fail(raises.error());
    for (size_t street = 0; street < 3; ++street) {
        auto bets = BetSize::parseList(betTexts_[street]);
        if (!bets) return fail(bets.error());
        for (size_t p = 0; p < 2; ++p) {
            tree.bets[p][street] = *bets;
            tree.raises[p][street] = *raises;
        }
    }
    SolverSpot spot;
    spot.oop = players[static_cast<size_t>(oop_)].range;
    spot.ip = players[static_cast<size_t>(ip_)].range;
    spot.board = board;
    spot.tree = std::move(tree);
    return spot;
}

std::string SolverModel::setupKey() const {
    const auto& players = app_.players();
    // An index without a player gives an empty range text, so a key can be built even for a setup
    // that makeSpot() refuses.
    const auto rangeOf = [&players](int index) {
        if (index < 0 || index >= static_cast<int>(players.size())) return std::string();
        return RangeText::format(players[static_cast<size_t>(index)].range);
    };
    // The indices are included because two players may hold equal ranges. The texts go in as
    // typed, so "5.5" and "5,5" make different keys although they read as the same pot. With the
    // default texts the key ends in "|5.5|97.5|60|33|66|66".
    return rangeOf(oop_) + "|" + rangeOf(ip_) + "|" + std::to_string(oop_) + "|" + std::to_string(ip_) + "|" +
           Cards::listText(app_.board()) + "|" + potText_ + "|" + stackText_ + "|" + raiseText_ + "|" +
           betTexts_[0] + "|" + betTexts_[1] + "|" + betTexts_[2];
}

double SolverModel::accuracyTarget() const {
    const auto percent = readSetupNumber(accuracyText_);
    // Unreadable text falls back to 0.005, the same as the default "0.5" percent. A negative
    // number becomes 0 below.
    if (!percent) return 0.005;
    return std::max(*percent / 100, 0.0);
}

// ---- size preview

void SolverModel::updateSize() {
    Batch batch(this);
    // Done before the setup is checked, so an estimate still under way can't replace the sentence
    // of a setup that fails now.
    cancelSizeUpdate();
    const std::string key = setupKey();
    // An error stays on show while the setup is still the one it was reported for, and goes once
    // the key differs.
    if (errorText_ && key != solvedKey_) assign(errorText_, std::optional<std::string>{}, fErrorText);
    auto spot = makeSpot();
    if (!spot) {
        size_ = {spot.error().description(), false};
        // size_ is written directly and marked by hand so that it notifies even when the new
        // preview equals the old one.
        mark(fSize);
        assign(sizeKey_, std::optional<std::string>(key), fSizeKey);
        return;
    }
    const std::int64_t run = sizeRun_;
    sizeWait_ = scheduler_->schedule(previewDelayMs, [this, run, key, spot = std::move(*spot)] {
        if (run != sizeRun_) return;
        // The block captures values and the link, not this, because it runs on another thread. The
        // memory is read here, on the main thread, as the capture is made.
        estimates_->post([link = link_, run, key, spot, memory = physicalMemory_()] {
            // A newer preview has begun: this one would be dropped anyway.
            if (link->latestSize.load() != run) return;
            const SolverSizePreview preview = estimate(spot, memory);
            link->post([run, key, preview](SolverModel& m) { m.deliverSize(run, key, preview); });
        });
    });
}

void SolverModel::cancelSizeUpdate() {
    // Raising the number voids a run at each stage. If run 7 is current, this makes it 8: a wait
    // that still fires returns, a queued estimate sees 8 in latestSize, and one already counting
    // is dropped by deliverSize().
    ++sizeRun_;
    link_->latestSize.store(sizeRun_);
    if (sizeWait_) sizeWait_->cancel();
}

void SolverModel::deliverMail() {
    Batch batch(this);
    // One batch spans all waiting deliveries, so their signals go out together at the end.
    for (auto& deliver : link_->takeMail()) deliver(*this);
}

void SolverModel::deliverSize(std::int64_t run, const std::string& key, const SolverSizePreview& preview) {
    Batch batch(this);
    // The run number catches a newer call or a cancel; the key catches a setup that changed
    // without either.
    if (run != sizeRun_ || key != setupKey()) return;
    size_ = preview;
    mark(fSize);
    assign(sizeKey_, std::optional<std::string>(key), fSizeKey);
}

// During the wait for a new estimate size_ still holds the older preview, so its ok flag counts
// only if sizeKey_ matches the present setup.
bool SolverModel::canSolve() const { return !running_ && sizeKey_ && *sizeKey_ == setupKey() && size_.ok; }

// The setup key plays no part: a solve can be continued after the setup was edited, up to 1999
// iterations done.
bool SolverModel::canResume() const { return solver_ && !running_ && iterations_ < iterationCap; }

std::optional<std::string> SolverModel::statusText() const {
    return SolverReadOuts::statusText(solver_ != nullptr, running_, iterations_, exploitability_, seconds_);
}

}  // namespace brindmoor
