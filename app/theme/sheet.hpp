#pragma once
// A sheet: a dialog that belongs to one window. It blocks that window only, has only
// the frame a dialog needs (a title bar with a close button, no minimise or maximise),
// and is centred over its window when it opens and when the window is moved or
// resized while it is open (a window manager often places the window after the sheet
// opened). A change of its own size never moves it, so that it never moves under the
// pointer between a press and a release.
//
//     auto* sheet = new MySheet(window);
//     Sheet::open(sheet);

class QBoxLayout;
class QDialog;
class QWidget;

namespace brindmoor::Sheet {

// Opens `sheet` over its parent's window with QDialog::open().
void open(QDialog* sheet);

// The widget that holds the content of `sheet`, in a frameless scroll area that fills
// the sheet; for a sheet that follows its content, which lays its content out on it.
QWidget* body(QDialog* sheet);

// Makes the height of `sheet`, whose width is fixed, follow its content, the items of
// `column` (the layout of its body). It grows at once. It shrinks once the height it
// gives up has been painted blank, so that where a window manager applies the smaller
// size late, the window shows nothing stale meanwhile. The content stays at the top
// throughout. It never grows past the height of the screen's free area (less the
// frame), nor, while it is open, past the free area's bottom edge, since it keeps its
// place: there the content scrolls, and the sheet widens by the scroll bar. When the
// open sheet lands on another screen (its window moved there) or its screen's free
// area changes, its height follows that screen's, and it is centred over its window
// again and kept inside the screen.
void followContent(QDialog* sheet, QBoxLayout* column);

}  // namespace brindmoor::Sheet
