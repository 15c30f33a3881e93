#pragma once
// The application: it owns the main window model, the solver window model and the
// main window for the whole run, and shows the study notice over the window until the
// user acknowledges it (the flag "studyNoticeShown"). Quitting stops a running
// calculation and a running solve, so the program never waits for either.

#include <memory>

#include <QObject>
#include <QPointer>

#include "app/model/app_model.hpp"
#include "app/solverwindow/solver_model.hpp"

class QSettings;

namespace brindmoor {

class MainWindow;
class StudyNoticeSheet;

class BrindmoorApp : public QObject {
public:
    static constexpr const char* noticeKey = "studyNoticeShown";

    // The settings store is the application's default one when none is given; the
    // models' services take it too.
    explicit BrindmoorApp(AppModelServices services = {}, SolverModelServices solverServices = {});
    ~BrindmoorApp() override;

    // Shows the main window in front and, while the notice was never acknowledged,
    // the notice over it.
    void start();

    AppModel& model() { return *model_; }
    SolverModel& solverModel() { return *solverModel_; }
    MainWindow* mainWindow() const { return window_.get(); }
    StudyNoticeSheet* noticeSheet() const;
    bool noticeShown() const { return noticeShown_; }

private:
    void acknowledgeNotice();

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    bool noticeShown_ = false;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<SolverModel> solverModel_;
    std::unique_ptr<MainWindow> window_;
    QPointer<StudyNoticeSheet> sheet_;
};

}  // namespace brindmoor
