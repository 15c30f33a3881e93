#pragma once
// The main window "Brindmoor": the content view and the menus. Equity: Calculate
// (Ctrl+Return) and Stop (Ctrl+.), which act on the model from anywhere in the window;
// the Solver menu, which the application adds; Help: About Brindmoor.

#include <QMainWindow>

class QAction;
class QMenu;

namespace brindmoor {

class AppModel;
class ContentView;

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(AppModel& model, QWidget* parent = nullptr);

    ContentView* content() const { return content_; }
    QAction* calculateAction() const { return calculate_; }
    QAction* stopAction() const { return stop_; }
    QAction* aboutAction() const { return about_; }
    // Puts the Solver menu between Equity and Help.
    void addSolverMenu(QMenu* menu);

private:
    ContentView* content_;
    QAction* calculate_;
    QAction* stop_;
    QAction* about_;
    QAction* helpMenu_;
};

}  // namespace brindmoor
