#pragma once
// The application: it owns the main window model and the main window for the whole
// run, and shows the study notice over the window until the user acknowledges it
// (the flag "studyNoticeShown"). Quitting stops a running calculation, so the program
// never waits for one.

#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "app/model/app_model.hpp"

class QSettings;

namespace brindmoor {

class MainWindow;
class StudyNoticeSheet;

class BrindmoorApp : public QObject {
public:
    static constexpr const char* noticeKey = "studyNoticeShown";

    // The settings store is the application's default one when none is given; the
    // model's services take it too. The main window fits the screen's available area,
    // or `screenArea` when one is given.
    explicit BrindmoorApp(AppModelServices services = {}, std::optional<QRect> screenArea = std::nullopt);
    ~BrindmoorApp() override;

    // Shows the main window in front and, while the notice was never acknowledged,
    // the notice over it.
    void start();

    AppModel& model() { return *model_; }
    MainWindow* mainWindow() const { return window_.get(); }
    StudyNoticeSheet* noticeSheet() const;
    bool noticeShown() const { return noticeShown_; }

private:
    void acknowledgeNotice();

    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    bool noticeShown_ = false;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<MainWindow> window_;
    QPointer<StudyNoticeSheet> sheet_;
};

}  // namespace brindmoor
