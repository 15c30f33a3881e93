#pragma once
// The middle column of the solver window: the path from "Start" to the node shown
// (each crumb goes back to its node), the node's header (its board, who acts or what
// happens, the pot and the stacks, how much of each start range gets here) with the
// choice of the player whose hands the grid shows, a note on rare nodes, the
// strategy grid, and at the foot the ways on: a button per action, the next card, or
// the end of the hand. Before the first read-out of a solve it shows a hint.

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QPointer>

#include "app/theme/panel_background.hpp"
#include "solver/solver_view.hpp"

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace brindmoor {

class CardPicker;
class FlowRow;
class SegmentedPicker;
class SolverGridView;
class SolverModel;

// A button of one action of the node: its colour, its label and the share of the
// range that takes it.
class SolverActionButton : public QAbstractButton {
public:
    SolverActionButton(const QColor& color, const QString& label, const QString& share, QWidget* parent = nullptr);
    void setShare(const QString& share);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QString share_;
};

class SolverTreePanel : public PanelBackground {
public:
    // "OOP acts", "The turn card comes", "IP folded", "Showdown", ...
    static std::string title(const SolverView& view);
    // "Pot 8.8 · OOP has 94.2 · IP has 97.5" for the stack behind at the spot's start.
    static std::string potLine(const SolverView& view, double stack);
    // "In the range here: OOP 100.0% · IP 42.5%".
    static std::string reachLine(double oopShare, double ipShare);

    explicit SolverTreePanel(SolverModel& model, QWidget* parent = nullptr);

    // "Start" and one crumb per step.
    std::vector<QAbstractButton*> crumbs() const { return crumbs_; }
    QScrollArea* pathBar() const { return pathScroll_; }
    QLabel* hintLabel() const { return hint_; }
    QWidget* header() const { return header_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* potLabel() const { return pot_; }
    QLabel* reachLabel() const { return reach_; }
    SegmentedPicker* playerPicker() const { return picker_; }
    QLabel* rareNote() const { return rare_; }
    SolverGridView* grid() const { return grid_; }
    // The footer: action buttons, the next-card picker or the end line.
    QWidget* footer() const { return footer_; }
    std::vector<SolverActionButton*> actionButtons() const { return actions_; }
    CardPicker* cardPicker() const { return picker52_; }
    QLabel* endLabel() const { return end_; }
    // Whether the footer is drawn dimmed (its node's read-out has not arrived).
    bool footerDimmed() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshPath();
    void fitPath();
    void scrollToCurrentCrumb();
    void refreshHeader(const SolverView& view);
    void refreshFooter(const SolverView& view);

    SolverModel& model_;
    QScrollArea* pathScroll_;
    QHBoxLayout* pathRow_;
    std::vector<QAbstractButton*> crumbs_;
    std::vector<QWidget*> chevrons_;
    int shownSteps_ = 0;
    QLabel* hint_;
    QWidget* node_;
    QWidget* header_;
    QHBoxLayout* boardCards_;
    std::vector<int> shownBoard_;
    QLabel* title_;
    QLabel* pot_;
    QLabel* reach_;
    SegmentedPicker* picker_;
    QLabel* rare_;
    QWidget* gridBox_;
    SolverGridView* grid_;
    QWidget* footer_;
    QVBoxLayout* footerColumn_;
    QGraphicsOpacityEffect* footerFade_;
    std::string footerKey_;
    std::vector<SolverActionButton*> actions_;
    CardPicker* picker52_ = nullptr;
    QLabel* end_ = nullptr;
};

}  // namespace brindmoor
