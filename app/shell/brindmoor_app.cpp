#include "app/shell/brindmoor_app.hpp"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>

#include <QHBoxLayout>
#include <QMenuBar>

#include "app/shell/main_window.hpp"
#include "app/shell/solver_menu.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "app/solverwindow/open_solver_button.hpp"
#include "app/solverwindow/solver_window.hpp"
#include "app/theme/sheet.hpp"
#include "app/views/content_view.hpp"
#include "app/views/equity_panel.hpp"

namespace brindmoor {

BrindmoorApp::BrindmoorApp(AppModelServices services, std::optional<QRect> screenArea,
                           SolverModelServices solverServices)
    : settings_(services.settings), screenArea_(screenArea) {
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    noticeShown_ = settings_->value(noticeKey, false).toBool();
    services.settings = settings_;
    model_ = std::make_unique<AppModel>(std::move(services));
    solverServices.settings = settings_;
    solverModel_ = std::make_unique<SolverModel>(*model_, std::move(solverServices));
    window_ = std::make_unique<MainWindow>(*model_, screenArea);

    // The three places that open the solver window.
    const auto open = [this] { openSolver(); };
    solverMenu_ = new SolverMenu(*solverModel_, open, window_.get());
    window_->addSolverMenu(solverMenu_);
    // The toolbar's item stands at the right of the menu bar, within its height, so
    // that the content keeps its room.
    toolbarButton_ = new OpenSolverButton(OpenSolverButton::Place::toolbar, open, window_.get());
    toolbarButton_->setFixedHeight(std::max(16, window_->menuBar()->sizeHint().height() - 4));
    window_->menuBar()->setCornerWidget(toolbarButton_, Qt::TopRightCorner);
    panelButton_ = new OpenSolverButton(OpenSolverButton::Place::panel, open, window_.get());
    // At the end of the equity panel's button row, after the progress.
    window_->content()->equityPanel()->buttonRow()->addWidget(panelButton_);

    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { model_->stop(); });
}

BrindmoorApp::~BrindmoorApp() {
    // The windows and their views go before the models they show.
    solverWindow_.reset();
    window_.reset();
    // A solve stops within one iteration, without its final values.
    solverModel_.reset();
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

void BrindmoorApp::openSolver() {
    if (!solverWindow_) solverWindow_ = std::make_unique<SolverWindow>(*solverModel_, screenArea_);
    SolverWindow* w = solverWindow_.get();
    if (w->isMinimized()) w->showNormal();
    else w->show();
    w->raise();
    w->activateWindow();
}

void BrindmoorApp::acknowledgeNotice() {
    if (noticeShown_) return;
    noticeShown_ = true;
    settings_->setValue(noticeKey, true);
    settings_->sync();
}

}  // namespace brindmoor
