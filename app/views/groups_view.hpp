#pragma once
// The hand-groups tab: the Action and Kind pickers, the group chips, a note on what a
// click does and Undo.

#include <map>
#include <string>

#include <QWidget>

#include "core/hand_group.hpp"

class QLabel;
class QPushButton;

namespace brindmoor {

class AppModel;
class ChipButton;
class SegmentedPicker;

class GroupsView : public QWidget {
public:
    explicit GroupsView(AppModel& model, QWidget* parent = nullptr);

    // "A click removes the group, at the brush weight (50%). Kind does not change the pair groups."
    static std::string note(GroupMode mode, double brush);

    SegmentedPicker* modePicker() const { return mode_; }
    SegmentedPicker* kindPicker() const { return kind_; }
    ChipButton* chip(HandGroup group) const { return chips_.at(group); }
    QLabel* noteLabel() const { return note_; }
    QPushButton* undoButton() const { return undo_; }

private:
    void refresh();

    AppModel& model_;
    SegmentedPicker* mode_;
    SegmentedPicker* kind_;
    std::map<HandGroup, ChipButton*> chips_;
    QLabel* note_;
    QPushButton* undo_;
};

}  // namespace brindmoor
