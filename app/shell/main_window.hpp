#pragma once
// The main window "Brindmoor": the content view and the menus. Equity: Calculate
// (Ctrl+Return) and Stop (Ctrl+.), which act on the model from anywhere in the window;
// the Solver menu, which the application adds; Help: About Brindmoor.
//
// The content opens at 1280 by 820 and shrinks to 1180 by 760, or to the room the
// screen leaves when that is smaller: the screen's available area, or `screenArea`
// when one is given (tests give one). Once the window system has framed the window,
// the sizes are fitted again with the real frame, and again whenever the window lands
// on another screen or its screen's available area changes. The content stands in a
// scroll area: where that room is less than its layout needs, it keeps what it needs
// and scrolls.

#include <optional>

#include <QMainWindow>
#include <QRect>

class QAction;
class QMenu;
class QScrollArea;

namespace brindmoor {

class AppModel;
class ContentView;

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(AppModel& model, std::optional<QRect> screenArea = std::nullopt, QWidget* parent = nullptr);

    ContentView* content() const { return content_; }
    QAction* calculateAction() const { return calculate_; }
    QAction* stopAction() const { return stop_; }
    QAction* aboutAction() const { return about_; }
    // Puts the Solver menu between Equity and Help.
    void addSolverMenu(QMenu* menu);

private:
    static QSize designMinimum();
    QSize menuSize() const;
    // Fits the sizes to the screen: the smallest size is the design's or the room's,
    // the window shrinks into the room or grows to its smallest size where it must,
    // and it is moved inside the screen where it passes it.
    void fitToScreen();

    std::optional<QRect> screenArea_;
    ContentView* content_;
    QScrollArea* scroll_;
    QAction* calculate_;
    QAction* stop_;
    QAction* about_;
    QAction* helpMenu_;
};

}  // namespace brindmoor
