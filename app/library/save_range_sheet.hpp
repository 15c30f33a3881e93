#pragma once
// The sheet that saves the selected player's range into a pack: the player's range
// with its thumbnail, the pack (one of the user's, or a new one, empty or based on a
// starter pack), the type (a spot with its action, hero and villain, or a free range
// with a name), the tags, where the range goes, why the store would refuse the names
// given and what a save replaces, then Cancel and Save (or Replace), which stays
// disabled while the store would refuse. A window-modal dialog over the main window,
// opened with open(); it closes after a save, also one that failed (the Library tab
// then shows the store's error). It keeps its width whatever names it shows: a long line wraps
// and is cut, with the whole text in its tooltip, and a long choice is cut with "…" in
// its box, with the whole choice in the box's tooltip. A name or tags longer than a
// field can hold (a pack file's line may hold a million characters) show in their
// field as their start, cut with "…", and are kept whole until they are replaced
// whole (see LongTextField).

#include <string>

#include <QDialog>

#include "app/library/save_range_choices.hpp"
#include "app/views/choice_box.hpp"
#include "app/views/long_text_field.hpp"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brindmoor {

class ClampedText;
class SegmentedPicker;

class SaveRangeSheet : public QDialog {
public:
    static constexpr int sheetWidth = 420;

    SaveRangeSheet(AppModel& model, SaveRequest request, QWidget* parent = nullptr);

    SaveRangeChoices& choices() { return choices_; }
    const SaveRangeChoices& choices() const { return choices_; }

    // The player's range text, cut after its lines.
    ClampedText* rangeText() const { return rangeText_; }
    ChoiceBox* packBox() const { return pack_; }
    QLineEdit* newPackField() const { return newPack_; }
    SegmentedPicker* typePicker() const { return type_; }
    ChoiceBox* actionBox() const { return action_; }
    ChoiceBox* heroBox() const { return hero_; }
    ChoiceBox* villainBox() const { return villain_; }
    LongTextField* nameField() const { return name_; }
    LongTextField* tagsField() const { return tags_; }
    ClampedText* locationLabel() const { return location_; }
    ClampedText* linkLabel() const { return link_; }
    ClampedText* takenLabel() const { return taken_; }
    ClampedText* refusalLabel() const { return refusal_; }
    ClampedText* existingLabel() const { return existing_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }
    // Whether a row of the form is shown, by its field.
    bool rowShown(QWidget* field) const;

private:
    void refresh();
    // Gives `field` the choices' `value` unless it holds it already: `given` is the
    // value it was given or the user typed last.
    static void fill(LongTextField* field, std::string& given, const std::string& value);

    AppModel& model_;
    SaveRangeChoices choices_;
    bool refreshing_ = false;
    QFormLayout* form_;
    ClampedText* rangeText_;
    ChoiceBox* pack_;
    QLineEdit* newPack_;
    SegmentedPicker* type_;
    ChoiceBox* action_;
    ChoiceBox* hero_;
    ChoiceBox* villain_;
    LongTextField* name_;
    LongTextField* tags_;
    std::string nameGiven_;
    std::string tagsGiven_;
    ClampedText* location_;
    ClampedText* link_;
    ClampedText* taken_;
    ClampedText* refusal_;
    ClampedText* existing_;
    QPushButton* cancel_;
    QPushButton* save_;
};

}  // namespace brindmoor
