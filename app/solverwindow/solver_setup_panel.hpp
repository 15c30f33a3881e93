#pragma once
// The left column of the solver window: the two players of the solve, the main
// window's board, the pot, the stack, the bet and raise sizes and the accuracy; the
// size of the tree; Solve, Stop and More with the progress, the stop reason and the
// errors of a solve. While it is shown it keeps the size preview of the current setup
// running (a new one at each change of the setup).

#include <string>

#include "app/theme/panel_background.hpp"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace brindmoor {

class LongTextField;
class SolverModel;

class SolverSetupPanel : public PanelBackground {
public:
    static constexpr int width = 280;
    static constexpr int titleWidth = 96;

    // The line of the stop reason: "Done: the accuracy is reached.", ...; empty for
    // any other reason.
    static std::string stopText(const std::string& reason);

    explicit SolverSetupPanel(SolverModel& model, QWidget* parent = nullptr);

    QComboBox* oopPicker() const { return players_[0]; }
    QComboBox* ipPicker() const { return players_[1]; }
    QLabel* oopCombos() const { return combos_[0]; }
    QLabel* ipCombos() const { return combos_[1]; }
    QLabel* emptyBoard() const { return emptyBoard_; }
    LongTextField* potField() const { return pot_; }
    LongTextField* stackField() const { return stack_; }
    LongTextField* betField(int street) const { return bets_[street]; }
    LongTextField* raiseField() const { return raise_; }
    LongTextField* accuracyField() const { return accuracy_; }
    QLabel* sizeLine() const { return size_; }
    QPushButton* solveButton() const { return solve_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* moreButton() const { return more_; }
    QProgressBar* busyIndicator() const { return busy_; }
    QLabel* statusLine() const { return status_; }
    QLabel* stopLine() const { return stopLine_; }
    QLabel* errorLine() const { return error_; }
    QLabel* changedLine() const { return changed_; }
    QLabel* studyLine() const { return study_; }

    QSize sizeHint() const override { return {width, 700}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    SolverModel& model_;
    QComboBox* players_[2];
    QLabel* combos_[2];
    QHBoxLayout* boardRow_;
    QLabel* emptyBoard_;
    LongTextField* pot_;
    LongTextField* stack_;
    LongTextField* bets_[3];
    LongTextField* raise_;
    LongTextField* accuracy_;
    QLabel* size_;
    QPushButton* solve_;
    QPushButton* stop_;
    QPushButton* more_;
    QProgressBar* busy_;
    QLabel* status_;
    QLabel* stopLine_;
    QLabel* error_;
    QLabel* changed_;
    QLabel* study_;
};

}  // namespace brindmoor
