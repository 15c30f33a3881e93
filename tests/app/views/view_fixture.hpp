#pragma once
// Views on a main window model with a temporary settings file and pack folder, time
// and background work in the test's hands (the model tests' fixture).

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/model/model_fixture.hpp"
#include "app/window_wait.hpp"
#include "core/range_text.hpp"

namespace brindmoor::testing {

class ViewTest : public ModelTest {
protected:
    // Gives the selected player the range of a range text, written canonically.
    static void setRange(AppModel& m, const char* text) { m.setRange(RangeText::parse(text).value(), m.selected()); }
    // The same, leaving the player without an undo snapshot.
    static void resetRange(AppModel& m, const char* text) {
        setRange(m, text);
        setRange(m, text);
        m.undo();
    }
    static std::string rangeText(const AppModel& m) { return RangeText::format(m.selectedPlayer().range); }
};

// A left click at a point of a widget.
inline void click(QWidget* w, QPoint at = {}, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(w, b, mods, at.isNull() ? w->rect().center() : at);
}

}  // namespace brindmoor::testing
