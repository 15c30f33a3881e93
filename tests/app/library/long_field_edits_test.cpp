// The save sheet's name and tags fields on values longer than a line field holds (a
// name of 40,000 characters, 6,000 tags): whatever the user does to such a field, a
// save keeps the value whole or saves what the user typed or pasted over all of it,
// never the start the field shows with its "…"; the field opens at its start, shows
// its "…" and says on hover how to change it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>

#include "app/library/save_range_sheet.hpp"
#include "app/shown_text.hpp"
#include "app/views/long_text_field.hpp"
#include "app/views/segmented_picker.hpp"
#include "library_fixture.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

// A name of plain words, 40,000 characters long.
std::string longName() {
    const std::string words = "alpha bravo charlie delta echo foxtrot golf hotel india juliet ";
    std::string name;
    while (name.size() < 40'000) name += words;
    name.resize(40'000);
    name.back() = 'x';
    return name;
}

// 6,000 tags, "t10000" to "t15999": 47,998 characters joined with ", ".
std::vector<std::string> manyTags() {
    std::vector<std::string> tags;
    for (int i = 10'000; i < 16'000; ++i) {
        std::string tag = "t";
        tag += std::to_string(i);
        tags.push_back(std::move(tag));
    }
    return tags;
}

std::string joined(const std::vector<std::string>& tags) {
    std::string out;
    for (size_t i = 0; i < tags.size(); ++i) out += (i > 0 ? ", " : "") + tags[i];
    return out;
}

std::string packLine(const std::string& name, const std::vector<std::string>& tags) {
    return name + " [" + joined(tags) + "]: AA\n";
}

using Saved = std::pair<std::string, std::vector<std::string>>;  // name, tags

std::string describe(const std::vector<Saved>& ranges) {
    std::string out;
    for (const auto& [name, tags] : ranges) {
        out += "\n  " + std::to_string(name.size()) + " characters \"" + name.substr(0, 24) + "…" +
               name.substr(name.size() > 12 ? name.size() - 12 : 0) + "\", " + std::to_string(tags.size()) + " tags";
        if (!tags.empty()) out += " \"" + tags.front() + "\" … \"" + tags.back() + "\"";
    }
    return out;
}

// Opens the context menu of `field` and, while it is open, chooses the item whose text
// begins with `item` with the keyboard; a disabled item does nothing. False when there
// is no such item.
bool chooseFromFieldMenu(QLineEdit* field, const QString& item) {
    bool found = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(item)) {
                found = true;
                if (action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
        menu->close();
    });
    const QPoint at = field->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    settle();
    return found;
}

enum class Field { name, tags };

class LongFieldTest : public LibraryViewTest {
protected:
    // Packs "Long 0" to "Long <count - 1>", each holding one range named longName()
    // with manyTags(); the Library shows them.
    void givePacks(int count) {
        for (int k = 0; k < count; ++k) writePack("Long " + std::to_string(k), packLine(name, tags));
        open();
        show();
    }
    // Loads the range of that pack into Player 1 and opens the save sheet for it.
    SaveRangeSheet* openSheet(const std::string& packName) {
        store().setPackName(packName);
        click(view->pagePicker()->segment(4));  // Other
        settle();
        EXPECT_EQ(list()->count(), 1);
        clickRow(0);
        click(view->saveButton());
        settle();
        SaveRangeSheet* sheet = view->saveSheet();
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
    static LongTextField* fieldOf(SaveRangeSheet& sheet, Field field) {
        return field == Field::name ? sheet.nameField() : sheet.tagsField();
    }
    std::vector<Saved> saved(const std::string& packName) {
        std::vector<Saved> out;
        if (const RangePack* p = pack(packName))
            for (const auto& range : p->ranges) out.emplace_back(range.name(), range.tags());
        return out;
    }

    const std::string name = longName();
    const std::vector<std::string> tags = manyTags();
};

struct Edit {
    const char* what;
    std::function<void(QLineEdit*)> make;
    // What the field's value becomes: none when it stays whole.
    std::optional<std::string> value;
};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> all = {
        {"untouched", [](QLineEdit*) {}, std::nullopt},
        {"End and a key",
         [](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_End);
             QTest::keyClicks(f, ", t99999");
         },
         std::nullopt},
        {"a key in the middle",
         [](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_Home);
             for (int i = 0; i < 5; ++i) QTest::keyClick(f, Qt::Key_Right);
             QTest::keyClick(f, 'X');
         },
         std::nullopt},
        {"select all and type",
         [](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(f, "Typed");
         },
         "Typed"},
        {"select all and paste",
         [](QLineEdit* f) {
             QApplication::clipboard()->setText("Pasted");
             QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         "Pasted"},
    };
    return all;
}

}  // namespace

// Each edit of each field, then Save: the pack holds the range whole, or the range
// with what was typed or pasted over all of the field.
TEST_F(LongFieldTest, ASaveKeepsALongValueWholeOrWhatReplacedItWhole) {
    const int rows = 2 * static_cast<int>(edits().size());
    givePacks(rows);
    int row = 0;
    for (const Field field : {Field::name, Field::tags})
        for (const Edit& edit : edits()) {
            const std::string packName = "Long " + std::to_string(row++);
            SCOPED_TRACE(std::string(field == Field::name ? "name: " : "tags: ") + edit.what);
            SaveRangeSheet* sheet = openSheet(packName);
            ASSERT_NE(sheet, nullptr);
            ASSERT_FALSE(sheet->choices().isSpot());
            LongTextField* f = fieldOf(*sheet, field);
            ASSERT_TRUE(f->isCut());
            edit.make(f);
            settle();
            ASSERT_TRUE(sheet->saveButton()->isEnabled());
            click(sheet->saveButton());
            settle();

            std::vector<Saved> expected = {{name, tags}};
            if (edit.value && field == Field::name) expected.emplace_back(*edit.value, tags);
            if (edit.value && field == Field::tags) expected = {{name, {*edit.value}}};
            const std::vector<Saved> found = saved(packName);
            EXPECT_TRUE(found == expected) << "saved:" << describe(found) << "\nexpected:" << describe(expected);
            EXPECT_FALSE(store().error()) << *store().error();
        }
}

// Whatever else reaches a cut field (undo, redo, cut, erasing a part, a drop, an input
// method's text, the context menu) leaves the value whole; only an edit of all of it
// replaces it, and undo then goes back no further than that edit.
TEST_F(LongFieldTest, NoOtherWayMakesTheShownStartTheValue) {
    givePacks(1);
    const auto selectAll = [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier); };
    const auto selectPart = [](QLineEdit* f) {
        QTest::keyClick(f, Qt::Key_Home);
        QTest::keyClick(f, Qt::Key_Right);
        QTest::keyClick(f, Qt::Key_End, Qt::ShiftModifier);
    };
    const auto drop = [](QLineEdit* f) {
        QMimeData data;
        data.setText("Dropped");
        const QPointF at = QRectF(f->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &dropped);
    };
    const auto commit = [](QLineEdit* f) {
        QInputMethodEvent event;
        event.setCommitString("Composed");
        QApplication::sendEvent(f, &event);
    };
    const std::vector<Edit> ways = {
        {"Ctrl+Z", [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier); }, std::nullopt},
        {"Ctrl+Shift+Z and Ctrl+Y",
         [](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(f, Qt::Key_Y, Qt::ControlModifier);
         },
         std::nullopt},
        {"select all, Ctrl+X and Shift+Delete",
         [&](QLineEdit* f) {
             selectAll(f);
             QTest::keyClick(f, Qt::Key_X, Qt::ControlModifier);
             QTest::keyClick(f, Qt::Key_Delete, Qt::ShiftModifier);
         },
         std::nullopt},
        {"a part selected, Backspace, Delete and a key",
         [&](QLineEdit* f) {
             selectPart(f);
             QTest::keyClick(f, Qt::Key_Backspace);
             QTest::keyClick(f, Qt::Key_Delete);
             QTest::keyClick(f, 'X');
         },
         std::nullopt},
        {"a part selected, Ctrl+V", [&](QLineEdit* f) {
             QApplication::clipboard()->setText("Pasted");
             selectPart(f);
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
         },
         std::nullopt},
        {"a drop", [&](QLineEdit* f) { drop(f); }, std::nullopt},
        {"all selected, a drop", [&](QLineEdit* f) { selectAll(f); drop(f); }, std::nullopt},
        {"an input method's text", [&](QLineEdit* f) { commit(f); }, std::nullopt},
        {"all selected, an input method's text", [&](QLineEdit* f) { selectAll(f); commit(f); }, "Composed"},
        {"the menu's Undo, Redo, Cut, Paste and Delete",
         [&](QLineEdit* f) {
             QApplication::clipboard()->setText("Pasted");
             selectPart(f);
             for (const char* item : {"&Undo", "&Redo", "Cu&t", "&Paste", "Delete"}) chooseFromFieldMenu(f, item);
         },
         std::nullopt},
        {"all selected, the menu's Paste",
         [&](QLineEdit* f) {
             QApplication::clipboard()->setText("Pasted");
             selectAll(f);
             EXPECT_TRUE(chooseFromFieldMenu(f, "&Paste"));
         },
         "Pasted"},
        {"all selected, the menu's Delete",
         [&](QLineEdit* f) {
             selectAll(f);
             EXPECT_TRUE(chooseFromFieldMenu(f, "Delete"));
         },
         ""},
        {"all selected, Backspace", [&](QLineEdit* f) { selectAll(f); QTest::keyClick(f, Qt::Key_Backspace); }, ""},
        {"all selected, Delete", [&](QLineEdit* f) { selectAll(f); QTest::keyClick(f, Qt::Key_Delete); }, ""},
        {"all selected, two keys, then Ctrl+Z three times",
         [&](QLineEdit* f) {
             selectAll(f);
             QTest::keyClicks(f, "ab");
             for (int i = 0; i < 3; ++i) QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
         },
         "a"},
        {"all selected, Ctrl+C, then Ctrl+V over all of it, then Ctrl+Z",
         [&](QLineEdit* f) {
             selectAll(f);
             QTest::keyClick(f, Qt::Key_C, Qt::ControlModifier);
             EXPECT_EQ(QApplication::clipboard()->text(), f->text());  // what shows, "…" included
             selectAll(f);
             QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
             selectAll(f);
             QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
         },
         std::nullopt},
    };
    for (const Field field : {Field::name, Field::tags})
        for (const Edit& way : ways) {
            SCOPED_TRACE(std::string(field == Field::name ? "name: " : "tags: ") + way.what);
            SaveRangeSheet* sheet = openSheet("Long 0");
            ASSERT_NE(sheet, nullptr);
            LongTextField* f = fieldOf(*sheet, field);
            ASSERT_TRUE(f->isCut());
            const QString shown = f->text();
            way.make(f);
            settle();
            const std::string& value = field == Field::name ? sheet->choices().name() : sheet->choices().tags();
            const std::string whole = field == Field::name ? name : joined(tags);
            const std::string expected = way.value.value_or(whole);
            EXPECT_TRUE(value == expected) << value.size() << " characters \"" << value.substr(0, 40) << "\"";
            // The field still shows the start, or what replaced it.
            EXPECT_EQ(f->text().toStdString(), way.value ? *way.value : shown.toStdString());
            EXPECT_EQ(f->isCut(), !way.value.has_value());
            sheet->reject();
            settle();
        }
}

// A long value opens at its start: a value too long for the field with its start and
// its "…" inside the field, and a value it holds whole from its first character.
TEST_F(LongFieldTest, ALongFieldOpensAtItsStart) {
    std::vector<std::string> someTags(tags.begin(), tags.begin() + 200);  // 1,598 characters
    writePack("Held", packLine("Held " + std::string(300, 'h'), someTags));
    givePacks(1);
    for (const std::string packName : {"Long 0", "Held"}) {
        SaveRangeSheet* sheet = openSheet(packName);
        ASSERT_NE(sheet, nullptr);
        for (const Field field : {Field::name, Field::tags}) {
            SCOPED_TRACE(packName + (field == Field::name ? ": name" : ": tags"));
            LongTextField* f = fieldOf(*sheet, field);
            EXPECT_EQ(f->isCut(), packName == "Long 0");
            EXPECT_EQ(f->cursorPosition(), 0);
            const QString text = f->text();
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(QString::fromStdString(field == Field::name ? sheet->choices().name() : sheet->choices().tags())
                            .startsWith(f->isCut() ? text.chopped(1) : text));
            // Drawn from its first character: the cursor before it stands at the
            // field's left, as at an empty field's start.
            const auto cursorX = [](const QLineEdit& field) {
                return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            };
            const int start = cursorX(*f);
            QLineEdit empty;
            empty.resize(f->size());
            EXPECT_EQ(start, cursorX(empty));
            if (!f->isCut()) continue;
            // The whole start, "…" included, shows: putting the cursor after it does
            // not scroll the text.
            f->setCursorPosition(static_cast<int>(text.size()));
            const double advance = f->fontMetrics().horizontalAdvance(text);
            EXPECT_NEAR(cursorX(*f) - start, advance, 1.5);
            EXPECT_TRUE(text.endsWith(QChar(0x2026)));
            // The start fills the field's width, also after the field is resized.
            for (const int width : {f->width(), 2 * f->width()}) {
                f->resize(width, f->height());
                const double shown = f->fontMetrics().horizontalAdvance(f->text());
                EXPECT_GT(shown, 0.8 * width);
                EXPECT_LT(shown, width);
                EXPECT_TRUE(f->text().endsWith(QChar(0x2026)));
            }
        }
        sheet->reject();
        settle();
    }
}

// On hover a cut field shows the value as written, as far as the screen allows, and
// its help line whole; a field that holds its value has no tooltip.
TEST_F(LongFieldTest, ACutFieldSaysOnHoverHowToChangeIt) {
    writePack("Short", "Short [a, b]: AA\n");
    givePacks(1);
    SaveRangeSheet* sheet = openSheet("Long 0");
    ASSERT_NE(sheet, nullptr);
    for (const Field field : {Field::name, Field::tags}) {
        SCOPED_TRACE(field == Field::name ? "name" : "tags");
        LongTextField* f = fieldOf(*sheet, field);
        const QString tip = tipAt(f, f->rect().center());
        const QStringList lines = tip.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << tip.left(80).toStdString();
        EXPECT_EQ(lines.back(), LongTextField::cutHelp());
        const QString value =
            QString::fromStdString(field == Field::name ? sheet->choices().name() : sheet->choices().tags());
        // The value's start, its blanks left out where the tooltip wraps, cut with "…".
        const QString before = tip.chopped(LongTextField::cutHelp().size() + 1);
        EXPECT_TRUE(before.endsWith(QChar(0x2026)));
        const auto withoutBlanks = [](QString text) { return text.remove(QLatin1Char(' ')); };
        EXPECT_TRUE(withoutBlanks(value).startsWith(withoutBlanks(before.chopped(1)))) << before.left(80).toStdString();
        EXPECT_GT(before.size(), f->text().size());
    }
    closeTips();
    sheet->reject();
    settle();
    sheet = openSheet("Short");
    ASSERT_NE(sheet, nullptr);
    for (const Field field : {Field::name, Field::tags}) EXPECT_EQ(tipAt(fieldOf(*sheet, field), {5, 5}), "");
    sheet->reject();
    settle();
}

// Where the field holds a value whole, it shows all of it and edits it as any field;
// otherwise it is cut: also a letter under more marks than the field holds, which has
// no character after the cut. An edit of the start shown (End, Backspace and a key)
// then leaves the value whole.
TEST_F(LongFieldTest, AFieldIsCutWhereverItCannotHoldTheValueWhole) {
    const auto repeated = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    const std::string acute = "\u0301";
    const std::string emoji = "\U0001F600";
    struct Case {
        const char* what;
        std::string value;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"32,767 letters", std::string(32'767, 'n'), false},
        {"32,768 letters", std::string(32'768, 'n'), true},
        {"32,765 letters and an emoji", std::string(32'765, 'n') + emoji, false},
        {"32,766 letters and an emoji", std::string(32'766, 'n') + emoji, true},
        {"a letter under 32,766 marks", "m" + repeated(acute, 32'766), false},
        {"a letter under 32,767 marks", "m" + repeated(acute, 32'767), true},
        {"a letter under 40,000 marks", "m" + repeated(acute, 40'000), true},
        {"two letters under 20,000 marks each", repeated("m" + repeated(acute, 20'000), 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongTextField field;
        field.resize(300, field.sizeHint().height());
        field.setValue(c.value);
        EXPECT_EQ(field.isCut(), c.cut);
        if (!c.cut) {
            EXPECT_TRUE(field.text().toStdString() == c.value) << field.text().size() << " UTF-16 units shown";
            continue;
        }
        EXPECT_TRUE(field.text().endsWith(QChar(0x2026)));
        std::vector<QString> told;
        QObject::connect(&field, &QLineEdit::textEdited, [&](const QString& text) { told.push_back(text); });
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, 'X');
        EXPECT_TRUE(told.empty()) << told.size() << " edits told, the first " << told.front().size() << " UTF-16 units";
        EXPECT_TRUE(field.isCut());
    }
}

// A paste or a drop that makes a text longer than the field holds makes all of that
// text the value, shown cut, over a cut value all selected and in a field that holds
// its value alike; a QLineEdit would keep only the start that fits.
TEST_F(LongFieldTest, APasteLongerThanTheFieldHoldsIsKeptWhole) {
    writePack("Short", "Short [a, b]: AA\n");
    givePacks(1);
    const std::string pasted = std::string(39'999, 'p') + "q";
    const auto selectAll = [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier); };
    const auto pasteKeys = [](QLineEdit* f) { QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier); };
    const auto pasteMenu = [](QLineEdit* f) { EXPECT_TRUE(chooseFromFieldMenu(f, "&Paste")); };
    const auto dropAtStart = [&](QLineEdit* f) {
        QMimeData data;
        data.setText(QString::fromStdString(pasted));
        const QPoint at(1, f->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &dropped);
    };
    struct Way {
        const char* what;
        const char* packName;
        std::function<void(QLineEdit*)> make;
        // The value made of the value before.
        std::function<std::string(const std::string&)> value;
    };
    const auto over = [&](const std::string&) { return pasted; };
    const std::vector<Way> ways = {
        {"a cut value all selected, Ctrl+V", "Long 0", [&](QLineEdit* f) { selectAll(f); pasteKeys(f); }, over},
        {"a cut value all selected, the menu's Paste", "Long 0", [&](QLineEdit* f) { selectAll(f); pasteMenu(f); }, over},
        {"a short value all selected, Ctrl+V", "Short", [&](QLineEdit* f) { selectAll(f); pasteKeys(f); }, over},
        {"a short value all selected, the menu's Paste", "Short", [&](QLineEdit* f) { selectAll(f); pasteMenu(f); },
         over},
        {"a short value, Ctrl+V after its first character", "Short",
         [&](QLineEdit* f) {
             QTest::keyClick(f, Qt::Key_Home);
             QTest::keyClick(f, Qt::Key_Right);
             pasteKeys(f);
         },
         [&](const std::string& before) { return before.substr(0, 1) + pasted + before.substr(1); }},
        {"a short value, a drop at its start", "Short", dropAtStart,
         [&](const std::string& before) { return pasted + before; }},
    };
    for (const Field field : {Field::name, Field::tags})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(field == Field::name ? "name: " : "tags: ") + way.what);
            QApplication::clipboard()->setText(QString::fromStdString(pasted));
            SaveRangeSheet* sheet = openSheet(way.packName);
            ASSERT_NE(sheet, nullptr);
            LongTextField* f = fieldOf(*sheet, field);
            const auto value = [&] { return field == Field::name ? sheet->choices().name() : sheet->choices().tags(); };
            const std::string expected = way.value(value());
            way.make(f);
            settle();
            EXPECT_TRUE(value() == expected) << value().size() << " characters \"" << value().substr(0, 40) << "\"";
            EXPECT_TRUE(f->isCut());
            EXPECT_TRUE(f->text().endsWith(QChar(0x2026)));
            sheet->reject();
            settle();
        }
}
