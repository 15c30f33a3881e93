#include "app/shell/program.hpp"

#include <csignal>

#include <QApplication>

#include "app/shell/brindmoor_app.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

namespace {

// Before anything can write a file: a write past the file-size limit then fails with
// EFBIG, which the writer reports, instead of ending the process.
void prepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace

Program::Program(int& argc, char** argv) {
    prepareProcess();
    qt_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setOrganizationName("Brindmoor");
    QApplication::setApplicationName("Brindmoor");
    QApplication::setApplicationVersion(BRINDMOOR_VERSION);
    Theme::apply(*qt_);
    app_ = std::make_unique<BrindmoorApp>();
    app_->start();
}

Program::~Program() {
    // The application and its windows go before the Qt application.
    app_.reset();
    qt_.reset();
}

int Program::exec() { return QApplication::exec(); }

}  // namespace brindmoor
