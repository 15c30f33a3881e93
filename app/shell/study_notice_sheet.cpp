/*
 * Builds the notice dialog as one column: caption, title, wrapped text and an OK button at the
 * right. The OK button is the default, so Return presses it.
 */
#include "app/shell/study_notice_sheet.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/study_notice.hpp"
#include "app/theme/theme.hpp"

namespace brindmoor {

StudyNoticeSheet::StudyNoticeSheet(std::function<void()> done, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Brindmoor");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::background);
    setPalette(p);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    // The sheet follows its layout's size hint and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(Theme::caption("Brindmoor", this));
    column->addWidget(Theme::label("A study tool", Theme::font(20, QFont::DemiBold), Theme::text, this));
    auto* notice = Theme::label(StudyNotice::text, Theme::font(13), Theme::text, this);
    notice->setWordWrap(true);
    // The sheet's width less the left and right margins of 22: 420 - 44 = 376.
    notice->setFixedWidth(sheetWidth - 44);
    column->addWidget(notice);

    column->addSpacing(4);
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok_ = new QPushButton("OK", this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    row->addWidget(ok_);
    column->addLayout(row);

    // An empty `done` is skipped; otherwise it runs before accept(), so its work is complete when
    // the dialog signals that it has finished.
    connect(ok_, &QPushButton::clicked, this, [this, done = std::move(done)] {
        if (done) done();
        accept();
    });
}

}  // namespace brindmoor
