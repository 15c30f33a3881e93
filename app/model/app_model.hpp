#pragma once
// The main window's model: the players and their ranges, the selected player, the
// board, the range editor's brush and band, the side panel's state, the board-hits
// ticks, the range library and the debounced equity job.
//
// Main thread only. Every observed field has a signal; `players` and `result`
// notify on every write, the others only when their value changes. Signals go out
// when a public operation has completed, so a view never sees half an operation.
// `modelChanged` follows every batch of signals.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>

#include "app/model/change_batcher.hpp"
#include "app/model/equity_runner.hpp"
#include "app/model/player_state.hpp"
#include "app/model/scheduler.hpp"
#include "app/model/side_tab.hpp"
#include "core/board_hits.hpp"
#include "core/cancel_token.hpp"
#include "core/equity_mode.hpp"
#include "core/equity_result.hpp"
#include "core/hand_group.hpp"

class QSettings;

namespace brindmoor {

class RangeLibraryStore;

// What the main window model runs on. Absent pieces take the application's defaults:
// its settings store, the event loop's timers and a thread pool of the model's own.
struct AppModelServices {
    QSettings* settings = nullptr;  // not owned
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<EquityRunner> runner;
};

class AppModel : public QObject, protected ChangeBatcher {
    Q_OBJECT

public:
    using Services = AppModelServices;

    explicit AppModel(Services services = {}, QObject* parent = nullptr);
    // Sets the running job's token, so that leaving never waits for a long calculation.
    ~AppModel() override;

    // ---- observed fields
    const std::vector<PlayerState>& players() const { return players_; }
    int selected() const { return selected_; }
    void setSelected(int index);  // a view writes only a valid position
    const PlayerState& selectedPlayer() const { return players_[static_cast<size_t>(selected_)]; }
    const std::vector<CardId>& board() const { return board_; }
    const std::string& boardText() const { return boardText_; }
    void setBoardText(const std::string& text);
    const std::optional<std::string>& boardError() const { return boardError_; }
    EquityMode mode() const { return EquityMode::auto_; }
    bool autoCalculate() const { return autoCalculate_; }
    void setAutoCalculate(bool on);  // the view then calls autoChanged()
    double bandFrom() const { return bandFrom_; }
    double bandTo() const { return bandTo_; }
    double brush() const { return brush_; }
    void setBrush(double weight);  // the view then calls save()
    SideTab sideTab() const { return sideTab_; }
    void setSideTab(SideTab tab);  // the view then calls save()
    GroupMode groupMode() const { return groupMode_; }
    void setGroupMode(GroupMode mode);
    KindFilter groupKind() const { return groupKind_; }
    void setGroupKind(KindFilter kind);
    RangeLibraryStore& library() const { return *library_; }
    const std::optional<EquityResult>& result() const { return result_; }
    const std::optional<std::string>& resultError() const { return resultError_; }
    bool running() const { return running_; }
    bool stale() const { return stale_; }
    const std::set<MadeHand>& checkedMade() const { return checkedMade_; }
    void setCheckedMade(const std::set<MadeHand>& made);
    const std::set<Draw>& checkedDraws() const { return checkedDraws_; }
    void setCheckedDraws(const std::set<Draw>& draws);

    // ---- settings and players
    // Writes all main-window settings at once.
    void save();
    void addPlayer();
    void removePlayer(int index);

    // ---- range edits of the selected player
    void beginEdit();
    void setCell(int cell, bool on);
    void toggleCombo(int combo);
    void setCombos(int cell, bool on);
    void keepFlushSuit(int suit);
    void applyGroup(HandGroup group);
    void loadSaved(const SavedRange& saved);
    void setSource(const SavedRange& saved);
    void editText(const std::string& text);
    void setBand(double from, double to);
    void clearRange();
    void fillRange();
    void undo();
    // The solver window's write-back to the player at `index`.
    void setRange(const HandRange& range, int index);

    // ---- board hits
    bool canKeepSelected() const;
    void keepSelected();
    // The selected range on the board, none below three board cards.
    std::optional<HitSummary> hits() const;

    // ---- cards
    // The board and both cards of every other player's exact hand.
    std::set<CardId> blockedCards(int player) const;
    void setHoleCard(int slot, std::optional<CardId> card);
    void setBoard(int slot, std::optional<CardId> card);
    void applyBoardText();
    void setBoardCards(const std::vector<CardId>& cards);
    // The board row's Clear: board, board text and board error emptied, then changed().
    void clearBoard();

    // ---- the equity job
    std::optional<PlayerEquity> equity(int index) const;
    void schedule(int delayMs);
    void changed();
    void autoChanged();
    void calculate();
    // Stop: the pending schedule cancelled and the running job's flag set.
    void stop();

signals:
    void playersChanged();
    void selectedChanged();
    void boardChanged();
    void boardTextChanged();
    void boardErrorChanged();
    void autoCalculateChanged();
    void bandFromChanged();
    void bandToChanged();
    void brushChanged();
    void sideTabChanged();
    void groupModeChanged();
    void groupKindChanged();
    void resultChanged();
    void resultErrorChanged();
    void runningChanged();
    void staleChanged();
    void checkedMadeChanged();
    void checkedDrawsChanged();
    // After every batch of the signals above.
    void modelChanged();

private:
    enum Field : std::uint32_t {
        fPlayers = 1u << 0, fSelected = 1u << 1, fBoard = 1u << 2, fBoardText = 1u << 3,
        fBoardError = 1u << 4, fAutoCalculate = 1u << 5, fBandFrom = 1u << 6, fBandTo = 1u << 7,
        fBrush = 1u << 8, fSideTab = 1u << 9, fGroupMode = 1u << 10, fGroupKind = 1u << 11,
        fResult = 1u << 12, fResultError = 1u << 13, fRunning = 1u << 14, fStale = 1u << 15,
        fCheckedMade = 1u << 16, fCheckedDraws = 1u << 17,
    };
    void load();
    // A plain field written by a view: assign, then notify.
    template <class T>
    void write(T& field, const T& value, Field f);
    void emitChanges(std::uint32_t fields) override;

    PlayerState& player() { return players_[static_cast<size_t>(selected_)]; }
    void rangeChanged();
    void setSelectedRange(const HandRange& range);
    std::optional<std::string> boardClash(const std::vector<CardId>& cards) const;
    std::vector<CardId> deadCardsExcept(int player) const;
    void dropResult();
    void deliverProgress(std::int64_t job, const EquityResult& result);
    void deliverFinal(std::int64_t job, const Result<EquityResult, EquityError>& outcome);

    std::vector<PlayerState> players_;
    int selected_ = 0;
    std::vector<CardId> board_;
    std::string boardText_;
    std::optional<std::string> boardError_;
    bool autoCalculate_ = true;
    double bandFrom_ = 0;
    double bandTo_ = 15;
    double brush_ = 1.0;
    SideTab sideTab_ = SideTab::library;
    GroupMode groupMode_ = GroupMode::add;
    KindFilter groupKind_ = KindFilter::both;
    std::unique_ptr<RangeLibraryStore> library_;
    std::optional<EquityResult> result_;
    std::optional<std::string> resultError_;
    bool running_ = false;
    bool stale_ = false;
    std::set<MadeHand> checkedMade_;
    std::set<Draw> checkedDraws_;
    std::shared_ptr<CancelToken> token_;
    std::int64_t jobID_ = 0;
    std::int64_t finishedJob_ = 0;
    std::unique_ptr<ScheduledTask> pending_;

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<EquityRunner> runner_;
};

}  // namespace brindmoor
