#pragma once
// The solver window's model: the setup (two of the main window's players, its board
// and six texts) and its size preview, the solve on a serial queue of its own in
// slices of 50 ms with stop and continue, the walk through the solved tree and the
// read-outs its views draw, and the hand-back of a range or a board to the main
// window.
//
// Main thread only, except the work it posts: every engine operation runs on the
// serial queue, size estimates on a queue of their own, and results come back as
// queued calls on this object that carry the job id (and the path) they belong to.
// Every observed field has a signal; `solver`, `view`, `values` and `size` notify on
// every write, the others only when their value changes. Signals go out when a
// public operation (or a delivery) has completed; `modelChanged` follows every batch.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QUuid>

#include "app/model/app_model.hpp"
#include "app/model/scheduler.hpp"
#include "app/solverwindow/solver_cell.hpp"
#include "app/solverwindow/solver_combo.hpp"
#include "app/solverwindow/solver_engine.hpp"
#include "app/solverwindow/solver_path_box.hpp"
#include "app/solverwindow/work_queue.hpp"
#include "core/cancel_token.hpp"
#include "core/result.hpp"
#include "solver/solver_error.hpp"
#include "solver/solver_spot.hpp"
#include "solver/solver_view.hpp"

class QSettings;

namespace brindmoor {

// What the solver window model runs on. Absent pieces take the application's
// defaults: its settings store, the event loop's timers, a thread for the engine and
// one for estimates, the steady clock, the machine's memory and processor count.
struct SolverModelServices {
    QSettings* settings = nullptr;          // not owned
    std::unique_ptr<Scheduler> scheduler;   // the size preview's wait
    std::unique_ptr<WorkQueue> queue;       // engine build, slices and read-outs, one at a time
    std::unique_ptr<WorkQueue> estimates;   // size estimates
    std::function<std::int64_t()> clock;    // monotonic nanoseconds; read on the queue too
    std::function<double()> physicalMemory; // bytes
    std::function<int()> processors;        // active processors, read at each slice
};

// The size preview line and whether a solve of that setup may start.
struct SolverSizePreview {
    std::string text;
    bool ok = false;
    bool operator==(const SolverSizePreview&) const = default;
};

class SolverModel : public QObject, protected ChangeBatcher {
    Q_OBJECT

public:
    using Services = SolverModelServices;

    static constexpr int iterationCap = 2000;
    static constexpr double sliceSeconds = 0.05;
    static constexpr int checkEvery = 10;
    static constexpr int previewDelayMs = 150;
    // While a solve runs, an engine this large or larger gets its hand values only at
    // the end: they would cost too much at every slice.
    static constexpr double valuesAlwaysBelow = 67108864;  // 64 MiB
    // A solve may use this share of the physical memory; above a tenth it may be slow.
    static constexpr double memoryShare = 0.6;
    static constexpr double slowShare = 0.1;

    explicit SolverModel(AppModel& app, Services services = {}, QObject* parent = nullptr);
    // Sets the solve's stop flag, drops the read-outs not yet run, skips the final
    // values and waits for the block that runs, so nothing reaches a model being
    // destroyed and leaving waits at most one iteration.
    ~SolverModel() override;

    AppModel& app() const { return app_; }

    // ---- the setup (written by the setup panel)
    int oop() const { return oop_; }
    void setOop(int index);
    int ip() const { return ip_; }
    void setIp(int index);
    const std::string& potText() const { return potText_; }
    void setPotText(const std::string& text);
    const std::string& stackText() const { return stackText_; }
    void setStackText(const std::string& text);
    // Flop, turn and river.
    const std::array<std::string, 3>& betTexts() const { return betTexts_; }
    void setBetText(int street, const std::string& text);
    const std::string& raiseText() const { return raiseText_; }
    void setRaiseText(const std::string& text);
    const std::string& accuracyText() const { return accuracyText_; }
    void setAccuracyText(const std::string& text);

    // The setup as a solver input, or the sentence that says what is wrong.
    Result<SolverSpot, SolverError> makeSpot() const;
    // The players' range texts and positions, the board and every text but the accuracy.
    std::string setupKey() const;
    // The exploitability to solve to, as a fraction of the pot.
    double accuracyTarget() const;

    // ---- size preview
    // A failing setup shows its sentence at once; otherwise, after 150 ms without a
    // newer call, the tree is counted off the main thread. A newer call, or a cancel,
    // voids the older one; an estimate for a setup changed meanwhile is dropped.
    void updateSize();
    void cancelSizeUpdate();
    const SolverSizePreview& size() const { return size_; }
    const std::optional<std::string>& sizeKey() const { return sizeKey_; }
    bool canSolve() const;

    // ---- solving
    void solve();
    void stop();
    // More: continues the solve toward half the last exploitability (or the accuracy).
    void resume();
    bool canResume() const;
    // "1,234 iterations · exploitable for 0.42% of the pot · 9.5 s", "Building the
    // tree…", or none.
    std::optional<std::string> statusText() const;

    const std::shared_ptr<PostflopSolver>& solver() const { return solver_; }
    int iterations() const { return iterations_; }
    const std::optional<double>& exploitability() const { return exploitability_; }
    double seconds() const { return seconds_; }
    bool running() const { return running_; }
    bool stopping() const { return stopping_; }
    // "target", "stopped", "limit", or empty.
    const std::string& stopReason() const { return stopReason_; }
    const std::optional<std::string>& errorText() const { return errorText_; }
    const std::string& solvedKey() const { return solvedKey_; }
    const std::vector<QUuid>& solvedPlayerIDs() const { return solvedPlayerIDs_; }
    const std::array<double, 2>& startCombos() const { return startCombos_; }
    std::int64_t job() const { return job_; }

    // ---- the node shown
    const SolverPath& path() const { return path_; }
    const std::vector<std::string>& crumbs() const { return crumbs_; }
    const std::optional<SolverView>& view() const { return view_; }
    const std::optional<SolverPath>& viewPath() const { return viewPath_; }
    const std::optional<SolverValues>& values() const { return values_; }
    bool valuesPending() const { return valuesPending_; }
    const std::optional<int>& shownPlayer() const { return shownPlayer_; }
    void setShownPlayer(std::optional<int> player);
    const std::optional<int>& selectedCell() const { return selectedCell_; }
    void setSelectedCell(std::optional<int> cell);

    // One step from the shown node, once its read-out has arrived.
    void go(SolverStep step);
    // Back to the first n steps.
    void back(int n);
    // True when the read-out of the node at `path` has arrived.
    bool atPath() const { return viewPath_ && *viewPath_ == path_; }

    // ---- read-outs for the views
    // The player whose hands the grid shows: the chosen one, else the one to act.
    int gridPlayer() const;
    SolverCell cell(int c) const;
    std::vector<SolverCombo> combos(int c) const;
    // The weighted number of the player's combinations that reach the node.
    double comboCount(int p) const;
    // Their share of the player's start range, 0 to 1.
    double reachShare(int p) const;
    // After an action, a node that either player reaches with less than 1% of its range.
    bool isRareNode() const;
    // The main window's index of a solved player, found by its id; none once removed.
    std::optional<int> mainPlayer(int p) const;
    // The player's reach at the node, rounded to 0.01, to that main window player (one
    // undo step there).
    void sendRange(int p);
    // True when the node's board differs from the main window's.
    bool canSendBoard() const;

    // "OOP check", "IP bet 3.3"; "7♥".
    static std::string actionCrumb(int player, const SolverAction& action);
    static std::string cardCrumb(int card);

signals:
    void oopChanged();
    void ipChanged();
    void potTextChanged();
    void stackTextChanged();
    void betTextsChanged();
    void raiseTextChanged();
    void accuracyTextChanged();
    void solverChanged();
    void iterationsChanged();
    void exploitabilityChanged();
    void secondsChanged();
    void runningChanged();
    void stoppingChanged();
    void stopReasonChanged();
    void errorTextChanged();
    void pathChanged();
    void crumbsChanged();
    void viewChanged();
    void viewPathChanged();
    void valuesChanged();
    void valuesPendingChanged();
    void solvedKeyChanged();
    void solvedPlayerIDsChanged();
    void startCombosChanged();
    void sizeChanged();
    void sizeKeyChanged();
    void shownPlayerChanged();
    void selectedCellChanged();
    // The setup key differs from the last one announced (players, board or texts).
    void setupKeyChanged();
    // After every batch of the signals above.
    void modelChanged();

private:
    enum Field : std::uint32_t {
        fOop = 1u << 0, fIp = 1u << 1, fPotText = 1u << 2, fStackText = 1u << 3, fBetTexts = 1u << 4,
        fRaiseText = 1u << 5, fAccuracyText = 1u << 6, fSolver = 1u << 7, fIterations = 1u << 8,
        fExploitability = 1u << 9, fSeconds = 1u << 10, fRunning = 1u << 11, fStopping = 1u << 12,
        fStopReason = 1u << 13, fErrorText = 1u << 14, fPath = 1u << 15, fCrumbs = 1u << 16, fView = 1u << 17,
        fViewPath = 1u << 18, fValues = 1u << 19, fValuesPending = 1u << 20, fSolvedKey = 1u << 21,
        fSolvedPlayerIDs = 1u << 22, fStartCombos = 1u << 23, fSize = 1u << 24, fSizeKey = 1u << 25,
        fShownPlayer = 1u << 26, fSelectedCell = 1u << 27, fSetupKey = 1u << 28,
    };
    struct Link;
    struct Slice;
    struct SlicePublish;

    void load();
    template <class T>
    void write(T& field, const T& value, Field f);
    void emitChanges(std::uint32_t fields) override;
    void setupTouched() { mark(fSetupKey); }

    // Runs the deliveries that the queues have posted.
    Q_INVOKABLE void deliverMail();
    void deliverSize(std::int64_t run, const std::string& key, const SolverSizePreview& preview);
    void refresh();
    static void enqueue(Slice slice);
    static void step(Slice slice);
    void deliverFirst(std::int64_t job, std::shared_ptr<PostflopSolver> engine);
    void deliverError(std::int64_t job, const std::string& text);
    void deliverSlice(SlicePublish publish);
    void deliverView(std::int64_t job, const SolverPath& at, std::optional<SolverView> view);
    void deliverValues(std::int64_t job, const SolverPath& at, std::optional<SolverValues> values);

    AppModel& app_;
    int oop_ = 0;
    int ip_ = 1;
    std::string potText_ = "5.5";
    std::string stackText_ = "97.5";
    std::array<std::string, 3> betTexts_ = {"33", "66", "66"};
    std::string raiseText_ = "60";
    std::string accuracyText_ = "0.5";
    std::shared_ptr<PostflopSolver> solver_;
    int iterations_ = 0;
    std::optional<double> exploitability_;
    double seconds_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::string stopReason_;
    std::optional<std::string> errorText_;
    SolverPath path_;
    std::vector<std::string> crumbs_;
    std::optional<SolverView> view_;
    std::optional<SolverPath> viewPath_;
    std::optional<SolverValues> values_;
    bool valuesPending_ = false;
    std::string solvedKey_;
    std::vector<QUuid> solvedPlayerIDs_;
    std::array<double, 2> startCombos_{};
    SolverSizePreview size_;
    std::optional<std::string> sizeKey_;
    std::optional<int> shownPlayer_;
    std::optional<int> selectedCell_;

    std::shared_ptr<SolverPathBox> box_ = std::make_shared<SolverPathBox>();
    std::shared_ptr<CancelToken> token_;
    std::int64_t job_ = 0;
    // Per player and grid cell, the engine's hand indices that lie in the cell.
    std::array<std::vector<std::vector<int>>, 2> cellHands_;

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    std::unique_ptr<Scheduler> scheduler_;
    std::function<std::int64_t()> clock_;
    std::function<double()> physicalMemory_;
    std::function<int()> processors_;
    std::shared_ptr<Link> link_;
    std::unique_ptr<ScheduledTask> sizeWait_;
    std::int64_t sizeRun_ = 0;
    std::string announcedKey_;
    // Declared last, so destroyed first: their blocks may still refer to the fields.
    std::unique_ptr<WorkQueue> estimates_;
    std::unique_ptr<WorkQueue> queue_;

};

}  // namespace brindmoor
