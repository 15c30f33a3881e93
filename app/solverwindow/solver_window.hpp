#pragma once
// The solver window "Brindmoor Solver": the setup panel (280 px), the tree panel (at
// least 480 px, taking the width left over) and the hands panel (340 px), 12 px apart
// and 12 px from the edges, on the window background. Like the main window it opens
// at 1280 by 820 and is never smaller than 1180 by 760, each at most the screen's
// available size. Closing it does not quit the application.

#include <QWidget>

namespace brindmoor {

class SolverHandsPanel;
class SolverModel;
class SolverSetupPanel;
class SolverTreePanel;

class SolverWindow : public QWidget {
public:
    static constexpr QSize defaultSize{1280, 820};
    static constexpr QSize minimumContent{1180, 760};

    // The part's size, or the available size when that is smaller.
    static QSize fitted(QSize size, QSize available);

    explicit SolverWindow(SolverModel& model, QWidget* parent = nullptr);

    SolverSetupPanel* setupPanel() const { return setup_; }
    SolverTreePanel* treePanel() const { return tree_; }
    SolverHandsPanel* handsPanel() const { return hands_; }

    // Fits the sizes to the screen the window is on.
    void fitToScreen();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SolverSetupPanel* setup_;
    SolverTreePanel* tree_;
    SolverHandsPanel* hands_;
};

}  // namespace brindmoor
