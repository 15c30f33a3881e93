// Brindmoor: a study tool for Texas hold'em ranges and equities.
#include <QApplication>

#include "app/shell/brindmoor_app.hpp"
#include "app/theme/theme.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Brindmoor");
    QApplication::setApplicationName("Brindmoor");
    QApplication::setApplicationVersion(BRINDMOOR_VERSION);
    brindmoor::Theme::apply(app);

    brindmoor::BrindmoorApp brindmoor;
    brindmoor.start();
    return app.exec();
}
