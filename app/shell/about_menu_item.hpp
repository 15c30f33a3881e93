#pragma once
// The "About Brindmoor" item: the application's name and version with the study
// notice, centred, in small secondary text.

#include <QAction>

namespace brindmoor {

class AboutMenuItem : public QAction {
public:
    explicit AboutMenuItem(QWidget* window);

    // The text of the About box.
    static QString text();
};

}  // namespace brindmoor
