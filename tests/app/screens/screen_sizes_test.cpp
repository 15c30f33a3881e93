// Both windows on screens from a large one down to screens smaller than the windows'
// smallest size (960 by 540 is what a 1920 by 1080 laptop gives at 200%): each window
// and each sheet fits the screen, no widget gets less than its layout needs, and every
// button and field lies in the window or in what a scroll area scrolls. On a screen of
// 1366 by 768 or larger, nothing scrolls. Moved onto another screen, larger or
// smaller, each window and an open sheet fit that screen as they fit the one they
// started on. The offscreen platform's screens are fixed for a process, so the tables
// start this program again for each screen size and each pair of screens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <string>
#include <vector>

#include "app/library/library_view.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/shell/brindmoor_app.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/content_view.hpp"
#include "app/views/side_panel.hpp"
#include "core/cards.hpp"
#include "app/solverwindow_views/solver_view_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

std::string sizeText(QSize size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

std::string rectText(QRect rect) {
    return sizeText(rect.size()) + " at " + std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

std::string describe(const QWidget* widget) {
    std::string text = widget->metaObject()->className();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        text += " \"" + button->text().toStdString() + "\"";
    else if (!widget->accessibleName().isEmpty())
        text += " \"" + widget->accessibleName().toStdString() + "\"";
    else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        text += " \"" + field->placeholderText().toStdString() + "\"";
    return text;
}

// Buttons and fields: what a user must be able to reach.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

// The widgets of `window` shown now, the window first; not those of other windows
// (a sheet is a child of its window).
std::vector<QWidget*> shownWidgets(QWidget* window) {
    std::vector<QWidget*> shown{window};
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisible() && widget->window() == window) shown.push_back(widget);
    return shown;
}

// The least size a widget needs, as the layout it stands in sees it: its minimum size
// where one is set, else its minimum size hint (for a widget with a layout, the
// layout's minimum); where its height follows its width, the least height at its
// width, and for a text that wraps, its whole height there.
QSize needs(const QWidget* widget) {
    QSize least = widget->minimumSizeHint();
    if (const QLayout* layout = widget->layout(); layout && layout->hasHeightForWidth())
        least.setHeight(layout->totalMinimumHeightForWidth(widget->width()));
    else if (!layout && widget->sizePolicy().hasHeightForWidth())
        least.setHeight(widget->heightForWidth(widget->width()));
    if (widget->minimumWidth() > 0) least.setWidth(widget->minimumWidth());
    if (widget->minimumHeight() > 0) least.setHeight(widget->minimumHeight());
    const QSizePolicy policy = widget->sizePolicy();
    if (policy.horizontalPolicy() == QSizePolicy::Ignored) least.setWidth(0);
    if (policy.verticalPolicy() == QSizePolicy::Ignored) least.setHeight(0);
    return least;
}

// A widget smaller than it needs, in words; empty when it has what it needs. A scroll
// area may give up what it scrolls, so it needs nothing.
std::string squeezed(const QWidget* widget) {
    if (qobject_cast<const QAbstractScrollArea*>(widget)) return {};
    const QSize least = needs(widget);
    if (widget->width() >= least.width() && widget->height() >= least.height()) return {};
    return describe(widget) + " is " + sizeText(widget->size()) + " where it needs " + sizeText(least);
}

// A control that cannot be brought into view, in words; empty when it can. Going out
// from the control, it lies inside each widget it stands in, up to the window; in a
// scroll area, inside the content that the area scrolls, and on each axis either
// inside the area's view or on an axis that the area's scroll bar scrolls.
std::string unreachable(QWidget* control, const QWidget* window) {
    QWidget* at = control;
    QRect rect = control->rect();  // in the coordinates of `at`
    while (at != window) {
        QWidget* parent = at->parentWidget();
        const QRect inParent = rect.translated(at->pos());
        auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            if (!at->rect().contains(rect)) return describe(control) + " lies outside what " + describe(area) + " scrolls";
            const QRect view = parent->rect();
            const bool across = (inParent.left() >= view.left() && inParent.right() <= view.right()) ||
                                area->horizontalScrollBar()->isVisible();
            const bool down = (inParent.top() >= view.top() && inParent.bottom() <= view.bottom()) ||
                              area->verticalScrollBar()->isVisible();
            if (!across || !down) return describe(control) + " lies outside the view of " + describe(area) + ", which does not scroll there";
            at = area;
            rect = area->rect();
            continue;
        }
        if (!parent->rect().contains(inParent)) return describe(control) + " lies outside " + describe(parent);
        at = parent;
        rect = inParent;
    }
    return {};
}

// Everything wrong with a window as it stands, one line each.
std::vector<std::string> faults(QWidget* window) {
    std::vector<std::string> found;
    const QRect screen = window->screen()->availableGeometry();
    if (window->frameGeometry().width() > screen.width() || window->frameGeometry().height() > screen.height())
        found.push_back(describe(window) + " with its frame is " + sizeText(window->frameGeometry().size()) +
                        " on a screen of " + sizeText(screen.size()));
    for (QWidget* widget : shownWidgets(window)) {
        if (std::string fault = squeezed(widget); !fault.empty()) found.push_back(fault);
        if (!isControl(widget)) continue;
        if (std::string fault = unreachable(widget, window); !fault.empty()) found.push_back(fault);
    }
    return found;
}

std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += text + "\n";
    return joined;
}

// On a screen of 1366 by 768 or larger nothing scrolls (there the grid gives way).
bool nothingScrollsOn(const QScreen* screen) { return screen->size().width() >= 1366 && screen->size().height() >= 768; }

// Handles posted events, deferred deletions among them, until a round has handled no
// layout request and no queued call: a change of what a widget needs reaches its
// window one layout a round, and a window is fitted to a new screen, or a scroll area
// shows or hides its scroll bars, in a call queued for the next round.
void settleLayouts() {
    struct Requests final : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::MetaCall) ++seen;
            return false;
        }
    } requests;
    QCoreApplication::instance()->installEventFilter(&requests);
    do {
        requests.seen = 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (requests.seen > 0);
    QCoreApplication::instance()->removeEventFilter(&requests);
}

class WindowsOnThisScreen : public SolverViewTest {
protected:
    void TearDown() override {
        app.reset();
        SolverViewTest::TearDown();
    }

    BrindmoorApp& start() {
        app = std::make_unique<BrindmoorApp>(services(), std::nullopt, solverServices());
        app->start();
        return *app;
    }

    // Shown and framed, its sizes fitted to the frame.
    static void waitForFrame(QWidget* window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, windowWaitMs));
        settleLayouts();
    }

    // A window as it stands, and then at its smallest size: it fits the screen, each
    // widget has what its layout needs, and each control can be reached. On a screen of
    // 1366 by 768 or larger, the content takes the room of its scroll area (where the
    // window has one), without scroll bars.
    static void expectFits(QWidget* window, QScrollArea* content, const std::string& state) {
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(state + (smallest ? ", at its smallest size" : ", at its first size"));
            const QSize first = window->size();
            settleLayouts();
            if (smallest) {
                window->resize(window->minimumSize());
                settleLayouts();
            }
            EXPECT_EQ(lines(faults(window)), "");
            if (content && nothingScrollsOn(window->screen())) {
                EXPECT_FALSE(content->horizontalScrollBar()->isVisible());
                EXPECT_FALSE(content->verticalScrollBar()->isVisible());
                EXPECT_EQ(content->widget()->size(), content->viewport()->size());
            }
            if (smallest) {
                window->resize(first);
                settleLayouts();
            }
        }
    }

    std::unique_ptr<BrindmoorApp> app;
};

TEST_F(WindowsOnThisScreen, EveryWindowFitsAndEveryControlCanBeReached) {
    // The screen is the one asked for.
    if (const QByteArray asked = qgetenv("BRINDMOOR_TEST_SCREENS"); !asked.isEmpty()) {
        const QSize size = QGuiApplication::primaryScreen()->size();
        ASSERT_EQ(QByteArray::number(size.width()) + "x" + QByteArray::number(size.height()), asked);
    }
    BrindmoorApp& a = start();
    MainWindow* main = a.mainWindow();
    auto* mainContent = qobject_cast<QScrollArea*>(main->centralWidget());
    waitForFrame(main);

    // At the first start, the study notice over the window.
    StudyNoticeSheet* notice = a.noticeSheet();
    ASSERT_NE(notice, nullptr);
    waitForFrame(notice);
    EXPECT_EQ(lines(faults(notice)), "");
    notice->accept();
    settleLayouts();

    AppModel& m = a.model();
    expectFits(main, mainContent, "two players, the Library tab");

    // The save sheet at its tallest: a new pack based on the starter pack, whose name
    // is refused as too long.
    LibraryView* library = main->content()->sidePanel()->libraryPage();
    library->saveButton()->click();
    SaveRangeSheet* sheet = library->saveSheet();
    ASSERT_NE(sheet, nullptr);
    waitForFrame(sheet);
    ASSERT_TRUE(sheet->packBox()->currentText().startsWith("New pack based on")) << sheet->packBox()->currentText().toStdString();
    QTest::keyClicks(sheet->newPackField(), QString(300, 'x'));
    settleLayouts();
    ASSERT_TRUE(sheet->refusalLabel()->isVisible());
    EXPECT_EQ(lines(faults(sheet)), "");
    // Grown in its place, it still lies inside the screen: what does not fit scrolls.
    const QRect area = sheet->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(sheet->frameGeometry()))
        << rectText(sheet->frameGeometry()) << " on a free area of " << rectText(area);
    sheet->reject();
    settleLayouts();

    // Six players with their equities, a board of four cards and its hits.
    while (m.players().size() < 6) m.addPlayer();
    m.setBoardCards(Cards::parseList("Ks7d2c5h").value());
    m.calculate();
    scheduler->advance(1000);
    ASSERT_FALSE(jobs->empty());
    jobs->back().done(resultFor(6, true));
    deliver();
    m.setSideTab(SideTab::hits);
    settleLayouts();
    expectFits(main, mainContent, "six players, the Board hits tab");
    m.setSideTab(SideTab::groups);
    settleLayouts();
    expectFits(main, mainContent, "six players, the Groups tab");

    // The solver window while it counts the tree, then with a solved spot.
    a.openSolver();
    SolverWindow* solver = a.solverWindow();
    ASSERT_NE(solver, nullptr);
    auto* solverContent = solver->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    waitForFrame(solver);
    expectFits(solver, solverContent, "the solver window, counting the tree");
    finishPreview();
    ASSERT_TRUE(a.solverModel().canSolve()) << a.solverModel().size().text;
    solver->setupPanel()->solveButton()->click();
    runQueue();
    settleLayouts();
    ASSERT_FALSE(a.solverModel().running());
    expectFits(solver, solverContent, "the solver window, solved");
}

// Both windows and the save sheet started on the first of two screens and moved onto
// the second, the one at its right, as a user drags them there.
class WindowsMovedToTheNextScreen : public WindowsOnThisScreen {
protected:
    void SetUp() override {
        WindowsOnThisScreen::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2);
        first = screens[0];
        next = screens[1];
        ASSERT_EQ(QGuiApplication::primaryScreen(), first);
    }

    // Both windows shown on the first screen, the study notice acknowledged.
    void startBoth() {
        BrindmoorApp& a = start();
        main = a.mainWindow();
        mainContent = qobject_cast<QScrollArea*>(main->centralWidget());
        waitForFrame(main);
        a.noticeSheet()->accept();
        settleLayouts();
        a.openSolver();
        solver = a.solverWindow();
        solverContent = solver->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        waitForFrame(solver);
        ASSERT_EQ(main->screen(), first);
        ASSERT_EQ(solver->screen(), first);
    }

    // `window` dragged by its title bar until its frame's top left corner is a little
    // inside the available area of `screen`: the window may pass that screen's right
    // or bottom edge.
    static void dragOnto(QWidget* window, const QScreen* screen) {
        window->move(screen->availableGeometry().topLeft() + QPoint(40, 30));
        settleLayouts();
    }

    // `window`, whose content stands in `content`, fitted to `screen` as at the start:
    // it lies inside the screen's available area, its content's smallest size is
    // `design` or the room the screen leaves where that is smaller, and a scroll bar
    // shows only where the content does not fit; with all that expectFits checks.
    static void expectFitted(QWidget* window, QScrollArea* content, QSize design, const QScreen* screen,
                             const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_EQ(window->screen(), screen);
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << rectText(window->frameGeometry()) << " on a free area of " << rectText(area);
        // The frame and what the window puts around its content (a menu bar).
        const QSize around = window->frameGeometry().size() - content->size();
        EXPECT_EQ(window->minimumSize(), design.boundedTo(area.size() - around) + (window->size() - content->size()));
        const QSize view = content->viewport()->size();
        const QSize has = content->widget()->size();
        EXPECT_EQ(content->horizontalScrollBar()->isVisible(), has.width() > view.width());
        EXPECT_EQ(content->verticalScrollBar()->isVisible(), has.height() > view.height());
        EXPECT_EQ(has.expandedTo(view), has);
        expectFits(window, content, state);
    }

    // The save sheet fitted to `screen` as at the start: inside the screen's available
    // area, whole where the screen has room for it, else as high as that room, its
    // content scrolling.
    static void expectSheetFitted(QWidget* sheet, const QScreen* screen, const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_EQ(sheet->screen(), screen);
        const QRect area = screen->availableGeometry();
        EXPECT_TRUE(area.contains(sheet->frameGeometry()))
            << rectText(sheet->frameGeometry()) << " on a free area of " << rectText(area);
        EXPECT_EQ(lines(faults(sheet)), "");
        auto* scroll = sheet->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const QLayout* column = scroll->widget()->layout();
        const int whole = column->hasHeightForWidth() ? column->totalHeightForWidth(scroll->viewport()->width())
                                                      : column->totalSizeHint().height();
        const int frame = sheet->frameGeometry().height() - sheet->height();
        const bool room = whole + frame <= area.height();
        EXPECT_EQ(sheet->height(), room ? whole : area.height() - frame) << "whole " << whole;
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), !room);
    }

    QScreen* first = nullptr;
    QScreen* next = nullptr;
    MainWindow* main = nullptr;
    QScrollArea* mainContent = nullptr;
    SolverWindow* solver = nullptr;
    QScrollArea* solverContent = nullptr;
};

TEST_F(WindowsMovedToTheNextScreen, EveryWindowAndSheetFitsTheScreenItIsMovedTo) {
    startBoth();
    const QSize design(ContentView::minimumWidth, ContentView::minimumHeight);
    expectFitted(main, mainContent, design, first, "the main window at the start");

    // The save sheet at its tallest (a new pack's name refused as too long), open
    // while its window moves.
    LibraryView* library = main->content()->sidePanel()->libraryPage();
    library->saveButton()->click();
    SaveRangeSheet* sheet = library->saveSheet();
    ASSERT_NE(sheet, nullptr);
    waitForFrame(sheet);
    QTest::keyClicks(sheet->newPackField(), QString(300, 'x'));
    settleLayouts();
    ASSERT_TRUE(sheet->refusalLabel()->isVisible());

    dragOnto(main, next);
    expectSheetFitted(sheet, next, "the save sheet, its window moved");
    sheet->reject();
    settleLayouts();
    expectFitted(main, mainContent, design, next, "the main window, moved");

    expectFitted(solver, solverContent, SolverWindow::minimumContent, first, "the solver window at the start");
    dragOnto(solver, next);
    expectFitted(solver, solverContent, SolverWindow::minimumContent, next, "the solver window, moved");
}

// A screen whose free area changes (a new resolution or scale, a panel of the
// desktop) tells so with its availableGeometryChanged signal. The offscreen platform
// keeps each screen as it was started, so the signal is sent here for a window that
// passes its screen, as a window does once its screen has shrunk.
TEST_F(WindowsMovedToTheNextScreen, EveryWindowFollowsTheFreeAreaOfTheScreenItIsOn) {
    startBoth();
    for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(solver)}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        dragOnto(window, next);
        ASSERT_EQ(window->screen(), next);
        const QRect area = next->availableGeometry();
        window->resize(area.size() + QSize(200, 100));
        settleLayouts();
        ASSERT_EQ(window->screen(), next);
        const QRect passing = window->frameGeometry();
        ASSERT_FALSE(area.contains(passing));

        // The screen the window has left is no longer followed.
        Q_EMIT first->availableGeometryChanged(first->availableGeometry());
        settleLayouts();
        EXPECT_EQ(window->frameGeometry(), passing);

        Q_EMIT next->availableGeometryChanged(area);
        settleLayouts();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << rectText(window->frameGeometry()) << " on a free area of " << rectText(area);
        EXPECT_EQ(lines(faults(window)), "");
    }
}

// Runs the tests that `filter` names in a process of their own for each entry of
// `screens` (the screens of that process, as BRINDMOOR_TEST_SCREENS lists them), all
// at once; each process passes `tests` tests.
void expectPassEach(const std::vector<const char*>& screens, const char* filter, const char* tests) {
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* screen : screens) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BRINDMOOR_TEST_SCREENS", screen);
        environment.remove("GTEST_OUTPUT");
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + filter});
        children.push_back(std::move(child));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(screens[i]);
        QProcess& child = *children[i];
        ASSERT_TRUE(child.waitForStarted(-1)) << child.errorString().toStdString();
        child.waitForFinished(-1);
        const std::string output = child.readAll().toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child.exitCode(), 0) << output;
        // A filter that matched nothing would pass too.
        EXPECT_NE(output.find(std::string("[  PASSED  ] ") + tests), std::string::npos) << output;
    }
}

// Each screen size in a process of its own.
TEST(ScreenSizes, EveryWindowFitsEveryScreen) {
    expectPassEach({"1920x1080", "1366x768", "1024x600", "960x540", "800x600"}, "WindowsOnThisScreen.*", "1 test.");
}

// From the screen each process starts on to the one at its right: from a large screen
// to a small one and back, and from a large screen to one smaller than the windows'
// smallest size and too low for the whole save sheet (a 1920 by 1080 laptop at 200%)
// and back.
TEST(ScreenMoves, EveryWindowFitsTheScreenItIsMovedTo) {
    expectPassEach({"1920x1080,1024x600", "1024x600,1920x1080", "1920x1080,960x540", "960x540,1920x1080"},
                   "WindowsMovedToTheNextScreen.*", "2 tests.");
}

}  // namespace
