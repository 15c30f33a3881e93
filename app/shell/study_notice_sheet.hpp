#pragma once
// The sheet with the study notice, shown over the main window at first start.
// OK runs `done`; the window that shows the sheet also treats any other closing
// (Escape, the window's close button) as an acknowledgement.

#include <functional>

#include <QDialog>

class QPushButton;

namespace brindmoor {

class StudyNoticeSheet : public QDialog {
public:
    static constexpr int sheetWidth = 420;

    StudyNoticeSheet(std::function<void()> done, QWidget* parent = nullptr);

    QPushButton* okButton() const { return ok_; }

private:
    QPushButton* ok_;
};

}  // namespace brindmoor
