#pragma once
// The centre panel: the editor of the selected player's range. From the top: the board
// row, a header with the player's colour, name, source and size, the hole-card row, the
// grid, the band row, the range text field with its error line, and Clear, All, the
// brush weight and Undo.

#include <array>

#include "app/theme/panel_background.hpp"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brindmoor {

class AppModel;
class BandSlider;
class BoardRow;
class Dot;
class FittedLabel;
class HandRow;
class RangeGridView;
class SegmentedPicker;

class RangePanel : public PanelBackground {
public:
    // The brush weights in the picker's order.
    static constexpr std::array<double, 4> brushes = {1.0, 0.75, 0.5, 0.25};

    explicit RangePanel(AppModel& model, QWidget* parent = nullptr);

    // "0–15%".
    static QString bandText(double from, double to);

    BoardRow* boardRow() const { return board_; }
    HandRow* handRow() const { return hand_; }
    RangeGridView* grid() const { return grid_; }
    BandSlider* bandSlider() const { return band_; }
    QLabel* bandLabel() const { return bandText_; }
    QLineEdit* field() const { return field_; }
    // The error line: empty while the text reads.
    FittedLabel* errorLabel() const { return error_; }
    FittedLabel* sourceLabel() const { return source_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* sizeLabel() const { return size_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* allButton() const { return all_; }
    QPushButton* undoButton() const { return undo_; }
    SegmentedPicker* brushPicker() const { return brush_; }

private:
    void refresh();

    AppModel& model_;
    BoardRow* board_;
    Dot* dot_;
    FittedLabel* title_;
    FittedLabel* source_;
    QLabel* hint_;
    QLabel* size_;
    HandRow* hand_;
    RangeGridView* grid_;
    BandSlider* band_;
    QLabel* bandText_;
    QLineEdit* field_;
    FittedLabel* error_;
    QPushButton* clear_;
    QPushButton* all_;
    SegmentedPicker* brush_;
    QPushButton* undo_;
};

}  // namespace brindmoor
