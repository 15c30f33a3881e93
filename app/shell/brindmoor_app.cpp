#include "app/shell/brindmoor_app.hpp"

#include <QCoreApplication>
#include <QSettings>

#include "app/shell/main_window.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "app/theme/sheet.hpp"

namespace brindmoor {

BrindmoorApp::BrindmoorApp(AppModelServices services, std::optional<QRect> screenArea) : settings_(services.settings) {
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    noticeShown_ = settings_->value(noticeKey, false).toBool();
    services.settings = settings_;
    model_ = std::make_unique<AppModel>(std::move(services));
    window_ = std::make_unique<MainWindow>(*model_, screenArea);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { model_->stop(); });
}

BrindmoorApp::~BrindmoorApp() {
    // The window and its views go before the model they show.
    window_.reset();
    model_.reset();
}

void BrindmoorApp::start() {
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (noticeShown_) return;
    sheet_ = new StudyNoticeSheet([this] { acknowledgeNotice(); }, window_.get());
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Any other closing (Escape, the close button) acknowledges it as well.
    connect(sheet_, &QDialog::finished, this, [this] { acknowledgeNotice(); });
    Sheet::open(sheet_);
}

StudyNoticeSheet* BrindmoorApp::noticeSheet() const { return sheet_; }

void BrindmoorApp::acknowledgeNotice() {
    if (noticeShown_) return;
    noticeShown_ = true;
    settings_->setValue(noticeKey, true);
    settings_->sync();
}

}  // namespace brindmoor
