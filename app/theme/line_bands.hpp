#pragma once
// Labels and tooltips whose lines are each painted inside their own band. Qt paints a
// label's text as one piece: marks stacked on a letter stand on the line above, over
// its letters. Here each line is drawn clipped to its band, which reaches into the
// line above only as deep as that line's letters reach below it (as a clamped text and
// a Library row draw theirs): marks beyond the line are cut. The lines are broken as
// Qt breaks the label's text, so that they fill the room the label asked for.

class QApplication;
class QLabel;

namespace brindmoor::LineBands {

// Paints `label`, a frameless label of plain text that cannot be selected, line by
// line in bands from now on, each character drawn as itself (see
// AsWritten::drawable). Its text, size and what a screen reader reads stay the label's.
void paint(QLabel* label);

// Paints every tooltip of `app` so from now on: Qt's tooltip label, made anew for each
// tooltip, keeps its text, size, place and timers, and is painted here, its panel as
// Qt paints it and its text line by line in bands, be the text markup or plain. Called
// again, it changes nothing.
void paintTips(QApplication& app);

}  // namespace brindmoor::LineBands
