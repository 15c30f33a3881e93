#pragma once
// The right-hand column of the solver window: for the node shown, how many
// combinations of the grid player reach it per hand, how they split over the node's
// actions and what each is worth; the selected hand opened into its combinations; and
// the buttons that send a player's range here, or the node's board, to the main
// window.

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/solverwindow/solver_hand_row.hpp"
#include "app/theme/panel_background.hpp"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brindmoor {

class SolverModel;

// The hands table: one painted row per grid cell that reaches the node; a press on a
// row selects its cell, or clears the selection when it is selected.
class SolverHandsTable : public QWidget {
public:
    static constexpr int spacing = 3;

    explicit SolverHandsTable(SolverModel& model, QWidget* parent = nullptr);

    // The rows with their cells.
    void setRows(std::vector<std::pair<int, SolverHandRow::Data>> rows);
    const std::vector<std::pair<int, SolverHandRow::Data>>& rows() const { return rows_; }
    // The rectangle of the k-th row.
    QRect rowRect(int k) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<int> rowAt(QPoint point) const;

    SolverModel& model_;
    std::vector<std::pair<int, SolverHandRow::Data>> rows_;
};

class SolverHandsPanel : public PanelBackground {
public:
    // A cell has a row from this many reaching combinations on.
    static constexpr double rowFrom = 0.005;
    static bool hasRow(int comboCount, double weight) { return comboCount * weight >= rowFrom; }
    // The help of a send-range button.
    static std::string sendHelp(const std::optional<std::string>& playerName);

    explicit SolverHandsPanel(SolverModel& model, QWidget* parent = nullptr);

    QLabel* captionLabel() const { return caption_; }
    QLabel* combosLabel() const { return combos_; }
    QLabel* hintLabel() const { return hint_; }
    QWidget* selectedBlock() const { return selected_; }
    QLabel* selectedName() const { return selectedName_; }
    QPushButton* closeButton() const { return close_; }
    // The combination rows of the selected hand and their action lines.
    std::vector<SolverHandRow*> comboRows() const;
    std::vector<QLabel*> actionLines() const;
    QLabel* noComboLabel() const { return noCombo_; }
    QLabel* actionsHead() const { return actionsHead_; }
    SolverHandsTable* table() const { return table_; }
    QLabel* evStatus() const { return evStatus_; }
    QPushButton* oopButton() const { return send_[0]; }
    QPushButton* ipButton() const { return send_[1]; }
    QPushButton* boardButton() const { return board_; }

    QSize sizeHint() const override { return {340, 700}; }

private:
    void refresh();
    void refreshSend();
    void refreshSelected(const std::vector<QColor>& colors, const std::vector<std::string>& labels);

    SolverModel& model_;
    QLabel* caption_;
    QLabel* combos_;
    QLabel* hint_;
    QWidget* body_;
    QWidget* selected_;
    QLabel* selectedName_;
    QPushButton* close_;
    QLabel* noCombo_;
    QScrollArea* comboScroll_;
    QVBoxLayout* comboList_;
    std::optional<int> listedCell_;
    QLabel* actionsHead_;
    SolverHandsTable* table_;
    QLabel* evStatus_;
    QPushButton* send_[2];
    QPushButton* board_;
};

}  // namespace brindmoor
