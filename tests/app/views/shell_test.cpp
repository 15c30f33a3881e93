#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "app/views/content_view.hpp"
#include "app/views/range_panel.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

TEST_F(ViewTest, StudyNoticeShowsUntilAcknowledged) {
    // OK (by Return) and Escape both acknowledge it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        settings->remove(BrindmoorApp::noticeKey);
        {
            BrindmoorApp app(services());
            app.start();
            StudyNoticeSheet* sheet = app.noticeSheet();
            ASSERT_NE(sheet, nullptr);
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_TRUE(sheet->okButton()->isDefault());
            QTest::keyClick(sheet, key);
            EXPECT_FALSE(sheet->isVisible());
            EXPECT_TRUE(app.noticeShown());
        }
        settings->sync();
        EXPECT_TRUE(settings->value(BrindmoorApp::noticeKey).toBool());
        BrindmoorApp again(services());
        again.start();
        EXPECT_EQ(again.noticeSheet(), nullptr);
    }
}

TEST_F(ViewTest, WindowIsBrindmoorAtItsSizes) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    BrindmoorApp app(services());
    app.start();
    MainWindow* w = app.mainWindow();
    EXPECT_EQ(w->windowTitle(), "Brindmoor");
    EXPECT_EQ(w->content()->minimumSize(), QSize(1180, 760));
    EXPECT_EQ(w->content()->size(), QSize(1280, 820));
    ASSERT_EQ(app.model().players().size(), 2u);
    EXPECT_EQ(app.model().players()[0].name, "Player 1");
}

TEST_F(ViewTest, ShortcutsCalculateAndStop) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    BrindmoorApp app(services());
    app.start();
    MainWindow* w = app.mainWindow();
    // Activation is an event of its own; the bound only guards against a hang.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 600'000));
    EXPECT_EQ(w->calculateAction()->shortcut(), QKeySequence("Ctrl+Return"));
    EXPECT_EQ(w->stopAction()->shortcut(), QKeySequence("Ctrl+."));

    // Stop while the start-up calculation waits: it never starts.
    QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
    scheduler->advance(1000);
    EXPECT_TRUE(jobs->empty());

    // Ctrl+Return calculates, also from the range text field.
    QLineEdit* field = w->content()->rangePanel()->field();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(jobs->size(), 1u);
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(jobs->size(), 2u);
    EXPECT_TRUE((*jobs)[0].token->isSet());
    EXPECT_FALSE((*jobs)[1].token->isSet());
    QTest::keyClick(w, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_TRUE((*jobs)[1].token->isSet());
}
