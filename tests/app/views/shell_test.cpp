#include <QAction>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFrame>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "app/views/content_view.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/players_panel.hpp"
#include "app/views/range_grid_view.hpp"
#include "app/views/range_panel.hpp"
#include "app/views/segmented_picker.hpp"
#include "app/views/band_slider.hpp"
#include "app/views/board_row.hpp"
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
    BrindmoorApp app(services(), QRect(0, 0, 1920, 1200));
    app.start();
    MainWindow* w = app.mainWindow();
    EXPECT_EQ(w->windowTitle(), "Brindmoor");
    // The minimum is held by the content's area, the scroll area it stands in.
    EXPECT_EQ(w->centralWidget()->minimumSize(), QSize(1180, 760));
    EXPECT_EQ(w->content()->size(), QSize(1280, 820));
    ASSERT_EQ(app.model().players().size(), 2u);
    EXPECT_EQ(app.model().players()[0].name, "Player 1");
}

namespace {

// Whether a widget shows whole: inside the window and not covered by the edges of
// the widgets it sits in.
bool wholeIn(QWidget* widget, QWidget* window) {
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return widget->isVisible() && window->rect().contains(inWindow) &&
           widget->visibleRegion().boundingRect() == widget->rect();
}

}  // namespace

TEST_F(ViewTest, WindowFitsAScreenSmallerThanItsSizes) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    const QRect screen(0, 0, 1366, 768);
    BrindmoorApp app(services(), screen);
    app.start();
    MainWindow* w = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, windowWaitMs));
    QCoreApplication::processEvents();
    const int menu = w->menuBar()->height();
    const int frame = w->frameGeometry().height() - w->height();

    // Default and minimum: the design's size or the screen's room, whichever is smaller.
    EXPECT_EQ(w->content()->size(), QSize(1280, 768 - frame - menu));
    EXPECT_EQ(w->centralWidget()->minimumSize(), QSize(1180, 768 - frame - menu));
    EXPECT_LE(w->frameGeometry().height(), screen.height());
    EXPECT_LE(w->minimumSizeHint().height(), screen.height());

    // At both sizes the grid stays square and shrinks, and everything under it shows whole.
    for (QSize size : {w->size(), w->minimumSize()}) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        QCoreApplication::processEvents();
        ASSERT_LE(w->height(), screen.height());
        RangePanel* panel = w->content()->rangePanel();
        RangeGridView* grid = panel->grid();
        EXPECT_LT(grid->side(), 520);
        EXPECT_EQ(grid->side(), grid->height());
        EXPECT_LE(grid->mapTo(w, QPoint(0, grid->height())).y(), panel->bandSlider()->mapTo(w, QPoint(0, 0)).y());
        for (QWidget* bottom : std::initializer_list<QWidget*>{
                 panel->bandSlider(), panel->field(), panel->clearButton(), panel->allButton(),
                 panel->brushPicker(), panel->undoButton(), w->content()->playersPanel()->addButton()}) {
            EXPECT_TRUE(wholeIn(bottom, w)) << bottom->metaObject()->className() << " "
                                            << bottom->accessibleName().toStdString();
        }
    }
}

TEST_F(ViewTest, StudyNoticeIsASheetCentredOverItsWindow) {
    BrindmoorApp app(services(), QRect(0, 0, 1920, 1200));
    MainWindow* w = app.mainWindow();
    w->move(300, 200);
    app.start();
    StudyNoticeSheet* sheet = app.noticeSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet, windowWaitMs));

    // Only the frame a dialog needs: a title and a close button.
    const Qt::WindowFlags flags = sheet->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // Centred over the window, also when the window is placed after the sheet opened.
    auto offCentre = [&] { return sheet->frameGeometry().center() - w->frameGeometry().center(); };
    EXPECT_LE(offCentre().manhattanLength(), 2);
    w->move(520, 260);
    QCoreApplication::processEvents();
    EXPECT_LE(offCentre().manhattanLength(), 2);
    w->resize(1200, 780);
    QCoreApplication::processEvents();
    EXPECT_LE(offCentre().manhattanLength(), 2);
}

TEST_F(ViewTest, ShortcutsCalculateAndStop) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    BrindmoorApp app(services());
    app.start();
    MainWindow* w = app.mainWindow();
    // Activation is an event of its own; the bound only guards against a hang.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, windowWaitMs));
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

TEST_F(ViewTest, NothingIsCutAtTheMinimumSize) {
    settings->setValue(BrindmoorApp::noticeKey, true);
    settings->setValue("ranges", QStringList{"QQ+,AKs,AKo,AQs,JJ@75,TT@50,AJs@50,KQs@50,A5s@50,A4s@25,76s@25",
                                            "AsKd", "random", "77+,ATs+,KQs,AJo+"});
    settings->setValue("selected", 2);  // the widest size text: "1,326 combos · 100.0%"
    for (QRect screen : {QRect(0, 0, 1920, 1200), QRect(0, 0, 1366, 768)}) {
        SCOPED_TRACE(screen.height());
        BrindmoorApp app(services(), screen);
        app.start();
        MainWindow* w = app.mainWindow();
        w->resize(w->minimumSize());
        QCoreApplication::processEvents();
        ASSERT_EQ(w->content()->width(), 1180);

        // The board field has room for its placeholder, beside Qt's own 2 px on each side.
        QLineEdit* board = w->content()->rangePanel()->boardRow()->field();
        ASSERT_TRUE(board->text().isEmpty());
        QStyleOptionFrame option;
        option.initFrom(board);
        option.rect = board->rect();
        option.lineWidth = board->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, board);
        const QRect text =
            board->style()->subElementRect(QStyle::SE_LineEditContents, &option, board).marginsRemoved(board->textMargins());
        EXPECT_GE(text.width() - 4, board->fontMetrics().horizontalAdvance(board->placeholderText()));

        // Every one-line text shows at its full width; so do the range panel's texts
        // that would give way in a narrower window.
        for (QLabel* label : w->content()->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        for (QWidget* widget : w->content()->rangePanel()->findChildren<QWidget*>()) {
            auto* label = dynamic_cast<FittedLabel*>(widget);
            if (!label || !label->isVisible()) continue;
            EXPECT_EQ(label->shownText(), label->text());
        }
    }
}
