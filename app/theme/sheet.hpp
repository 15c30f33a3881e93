#pragma once
// A sheet: a dialog that belongs to one window. It blocks that window only, has only
// the frame a dialog needs (a title bar with a close button, no minimise or maximise),
// and stands centred over its window, also when the window is moved or resized while
// the sheet is open (a window manager often places the window after the sheet opened).
//
//     auto* sheet = new MySheet(window);
//     Sheet::open(sheet);

class QDialog;

namespace brindmoor::Sheet {

// Opens `sheet` over its parent's window with QDialog::open().
void open(QDialog* sheet);

}  // namespace brindmoor::Sheet
