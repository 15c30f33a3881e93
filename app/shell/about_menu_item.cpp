/*
 * Makes a menu action that opens an About box on its window, with the HTML built anew at each
 * trigger from the application's name, its version and the study notice.
 */
#include "app/shell/about_menu_item.hpp"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include "app/shell/study_notice.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

AboutMenuItem::AboutMenuItem(QWidget* window) : QAction("About Brindmoor", window) {
    setMenuRole(QAction::AboutRole);
    // A guarded pointer turns null when the window is destroyed, and then no box opens.
    QPointer<QWidget> owner = window;
    connect(this, &QAction::triggered, this, [owner] {
        if (owner) QMessageBox::about(owner, "About Brindmoor", text());
    });
}

QString AboutMenuItem::text() {
    const QColor dim = Theme::textDim;
    QString version = QCoreApplication::applicationVersion();
    // Name, version and notice are escaped, so that a character such as & shows as itself.
    QString html = "<p align=\"center\"><b>" + QCoreApplication::applicationName().toHtmlEscaped() + "</b>";
    if (!version.isEmpty()) html += "<br/>Version " + version.toHtmlEscaped();
    html += "</p><p align=\"center\" style=\"font-size:11px; color:" + dim.name(QColor::HexArgb) + ";\">" +
            QString(StudyNotice::text).toHtmlEscaped() + "</p>";
    return html;
}

}  // namespace brindmoor
