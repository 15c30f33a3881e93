#pragma once
// The library views on a main window model with a temporary settings file and pack
// folder: pack files written before the model opens, and the events the views defer
// let run. Also the Library tab itself, shown at the side panel's width, and the
// gestures the tests drive it with.

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <string>

#include "app/library/library_view.hpp"
#include "app/library/range_list.hpp"
#include "app/library/spot_matrix.hpp"
#include "app/views/view_fixture.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"

namespace brindmoor::testing {

class LibraryTest : public ViewTest {
protected:
    std::string packPath(const std::string& pack) const { return (dir.path() + "/packs/").toStdString() + pack + ".txt"; }
    void writePack(const std::string& pack, const std::string& text) const {
        QDir().mkpath(dir.path() + "/packs");
        QFile file(QString::fromStdString(packPath(pack)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string readPack(const std::string& pack) const {
        QFile file(QString::fromStdString(packPath(pack)));
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }
    RangeLibraryStore& store() { return model->library(); }
    const RangePack* pack(const std::string& name) { return store().pack(name); }
};

// Lets the deferred rebuilds of the views run.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline const SavedRange& starterRange(const char* name) { return *StarterPacks::all().front().rangeNamed(name); }

// The place of a spot's cell in the matrix.
inline std::pair<int, int> cellOf(const SpotMatrix& matrix, const Spot& spot) {
    for (int r = 0; r < matrix.rowCount(); ++r)
        for (int c = 0; c < matrix.columnCount(); ++c)
            if (matrix.spot(r, c) == spot) return {r, c};
    ADD_FAILURE() << "no cell for " << spot.name();
    return {0, 0};
}

inline QPoint centreOf(const SpotMatrix& matrix, const Spot& spot) {
    const auto [r, c] = cellOf(matrix, spot);
    return matrix.cellRect(r, c).center();
}

// The middle of a row of a range list, in its viewport.
inline QPoint rowPoint(const RangeList& list, int row) { return list.rowRect(row).center(); }

// Picks the item of that text from the menu open at the time, with the keyboard.
inline bool pickFromOpenMenu(const QString& item) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* action : menu->actions())
        if (action->text() == item) {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
    menu->close();
    return false;
}

// Opens the context menu of a widget at a point and, while it is open (inside the
// widget's own handler), chooses the item of that text.
inline void chooseFromMenu(QWidget* target, QPoint at, const QString& item) {
    bool chosen = false;
    QTimer::singleShot(0, [&] { chosen = pickFromOpenMenu(item); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(chosen) << item.toStdString();
    settle();
}

inline QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->text() + (a->isChecked() ? " [x]" : "");
    return out;
}

inline QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The Library tab at the side panel's width.
class LibraryViewTest : public LibraryTest {
protected:
    LibraryView& show() {
        view = std::make_unique<LibraryView>(*model);
        view->resize(332, 580);
        view->show();
        settle();
        return *view;
    }
    void TearDown() override {
        view.reset();
        LibraryTest::TearDown();
    }
    void type(const QString& text) {
        view->searchField()->clear();
        store().setQuery("");
        QTest::keyClicks(view->searchField(), text);
        settle();
    }
    RangeList* list() const { return view->rangeList(); }
    void clickRow(int row) {
        click(list()->viewport(), rowPoint(*list(), row));
        settle();
    }
    std::unique_ptr<LibraryView> view;
};

}  // namespace brindmoor::testing
