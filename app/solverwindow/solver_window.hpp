#pragma once
// The solver window "Brindmoor Solver": the setup panel (280 px), the tree panel (at
// least 480 px, taking the width left over) and the hands panel (340 px), 12 px apart
// and 12 px from the edges, on the window background. Like the main window it opens
// at 1280 by 820 and is never smaller than 1180 by 760, each at most the room the
// screen leaves (its available area, or `screenArea` when one is given, less the
// window's frame once the window system has framed it), fitted again whenever the
// window lands on another screen or its screen's available area changes. Where that
// room is less than the panels need, they keep what they need and scroll. Closing it
// does not quit the application.

#include <optional>

#include <QRect>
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

    explicit SolverWindow(SolverModel& model, std::optional<QRect> screenArea = std::nullopt,
                          QWidget* parent = nullptr);

    SolverSetupPanel* setupPanel() const { return setup_; }
    SolverTreePanel* treePanel() const { return tree_; }
    SolverHandsPanel* handsPanel() const { return hands_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Fits the sizes to the screen: the smallest size is the design's or the room's,
    // the window shrinks into the room or grows to its smallest size where it must,
    // and it is moved inside the screen where it passes it.
    void fitToScreen();

    std::optional<QRect> screenArea_;
    SolverSetupPanel* setup_;
    SolverTreePanel* tree_;
    SolverHandsPanel* hands_;
};

}  // namespace brindmoor
