#pragma once
// The application: it owns the main window model, the solver window model, the main
// window and the one solver window for the whole run, and shows the study notice
// over the main window until the user acknowledges it (the flag "studyNoticeShown").
// The solver window opens from the toolbar, the equity panel and the Solver menu; a
// second open brings it to the front. Closing the main window quits, whether or not
// the solver window is open; quitting stops a running calculation and a running
// solve, so the program never waits for either.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "app/model/app_model.hpp"
#include "app/solverwindow/solver_model.hpp"

class QSettings;

namespace brindmoor {

class MainWindow;
class OpenSolverButton;
class SolverMenu;
class SolverWindow;
class StudyNoticeSheet;

class BrindmoorApp : public QObject {
public:
    static constexpr const char* noticeKey = "studyNoticeShown";

    // The settings store is the application's default one when none is given; the
    // models' services take it too. The windows fit the screen's available area, or
    // `screenArea` when one is given.
    explicit BrindmoorApp(AppModelServices services = {}, std::optional<QRect> screenArea = std::nullopt,
                          SolverModelServices solverServices = {});
    ~BrindmoorApp() override;

    // Shows the main window in front and, while the notice was never acknowledged,
    // the notice over it.
    void start();

    AppModel& model() { return *model_; }
    SolverModel& solverModel() { return *solverModel_; }
    MainWindow* mainWindow() const { return window_.get(); }
    // Opens the solver window, or brings it to the front.
    void openSolver();
    // The solver window once it was opened, else null.
    SolverWindow* solverWindow() const { return solverWindow_.get(); }
    SolverMenu* solverMenu() const { return solverMenu_; }
    OpenSolverButton* toolbarButton() const { return toolbarButton_; }
    OpenSolverButton* panelButton() const { return panelButton_; }
    StudyNoticeSheet* noticeSheet() const;
    bool noticeShown() const { return noticeShown_; }

private:
    void acknowledgeNotice();

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    std::optional<QRect> screenArea_;
    bool noticeShown_ = false;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<SolverModel> solverModel_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<SolverWindow> solverWindow_;
    SolverMenu* solverMenu_ = nullptr;
    OpenSolverButton* toolbarButton_ = nullptr;
    OpenSolverButton* panelButton_ = nullptr;
    QPointer<StudyNoticeSheet> sheet_;
};

}  // namespace brindmoor
