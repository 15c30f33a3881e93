/*
 * Turns clicks on the pickers and chips into calls on the model and shows the model's state in
 * return. The action and the kind are stored in the model as soon as they are picked, so a chip's
 * click passes on nothing but its group. refresh() reads mode, kind, brush and the selected
 * player's undo back from the model, and the view keeps no copy of them.
 */
#include "app/views/groups_view.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/divider.hpp"
#include "app/theme/theme.hpp"
#include "app/views/chip_button.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/segmented_picker.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

std::string GroupsView::note(GroupMode mode, double brush) {
    std::string out;
    switch (mode) {
    case GroupMode::add: out = "A click adds the group"; break;
    case GroupMode::remove: out = "A click removes the group"; break;
    case GroupMode::only: out = "A click makes the range only the group"; break;
    }
    out += ", at the brush weight (" + Fmt::group(static_cast<std::int64_t>(std::trunc(brush * 100))) +
           "%). Kind does not change the pair groups.";
    return out;
}

namespace {

// Both arrays must keep the order of the labels given to the pickers in the constructor, since a
// picker reports only an index: 1 is "Remove" here and in mode_. refresh() uses the same order the
// other way round.
constexpr GroupMode modes[] = {GroupMode::add, GroupMode::remove, GroupMode::only};
constexpr KindFilter kinds[] = {KindFilter::suited, KindFilter::offsuit, KindFilter::both};

}  // namespace

GroupsView::GroupsView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    mode_ = new SegmentedPicker({"Add", "Remove", "Only"}, this);
    mode_->setAccessibleName("Action");
    connect(mode_, &SegmentedPicker::chosen, this, [this](int i) { model_.setGroupMode(modes[i]); });
    kind_ = new SegmentedPicker({"Suited", "Offsuit", "Both"}, this);
    kind_->setAccessibleName("Kind");
    connect(kind_, &SegmentedPicker::chosen, this, [this](int i) { model_.setGroupKind(kinds[i]); });

    // The fixed label width makes the contents of the rows start at the same x, and the stretch
    // keeps them to the left.
    auto row = [&](const QString& title, QWidget* content) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* label = Theme::label(title, Theme::font(12), Theme::textDim, this);
        label->setFixedWidth(66);
        line->addWidget(label);
        line->addWidget(content);
        line->addStretch(1);
        column->addLayout(line);
    };
    // Builds one row of chips and records each in chips_, where chip() finds it. Asking chip() for
    // a group that is in none of the rows below throws, as it uses at().
    auto chips = [&](std::initializer_list<HandGroup> groups) {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(5);
        for (HandGroup group : groups) {
            auto* chip = new ChipButton(QString::fromUtf8(title(group).data(), static_cast<int>(title(group).size())), box);
            // The group is captured by value because the loop variable is gone by the time of a
            // click.
            connect(chip, &QAbstractButton::clicked, this, [this, group] { model_.applyGroup(group); });
            chips_[group] = chip;
            line->addWidget(chip);
        }
        return box;
    };

    row("Action", mode_);
    row("Kind", kind_);
    column->addWidget(new Divider(this));
    row("Pairs", chips({HandGroup::pairs, HandGroup::highPairs, HandGroup::middlePairs, HandGroup::lowPairs}));
    row("Shape", chips({HandGroup::broadway, HandGroup::connectors}));
    row("Gaps", chips({HandGroup::oneGap, HandGroup::twoGap, HandGroup::threeGap}));
    row("High card", chips({HandGroup::aceX, HandGroup::kingX, HandGroup::queenX, HandGroup::jackX, HandGroup::tenX}));
    column->addWidget(new Divider(this));

    note_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    note_->setWordWrap(true);
    column->addWidget(note_);
    auto* undoRow = new QHBoxLayout;
    undoRow->addStretch(1);
    undo_ = new QPushButton("Undo", this);
    // Keeps Enter in a dialog from pressing Undo as an auto-default button.
    undo_->setAutoDefault(false);
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    undoRow->addWidget(undo_);
    column->addLayout(undoRow);
    column->addStretch(1);

    // The note depends on mode and brush, and Undo on the selected player, so changes of players
    // and selection are watched too.
    watchModel(model_, this, [this] { refresh(); }, &AppModel::groupModeChanged, &AppModel::groupKindChanged,
               &AppModel::brushChanged, &AppModel::playersChanged, &AppModel::selectedChanged);
    refresh();
}

void GroupsView::refresh() {
    // The 3 is the length of both arrays and must grow with them.
    for (int i = 0; i < 3; ++i) {
        if (modes[i] == model_.groupMode()) mode_->setCurrent(i);
        if (kinds[i] == model_.groupKind()) kind_->setCurrent(i);
    }
    note_->setText(QString::fromStdString(note(model_.groupMode(), model_.brush())));
    // Undo is kept per player, so selecting another player can switch the button on or off.
    undo_->setEnabled(model_.selectedPlayer().undo.has_value());
}

}  // namespace brindmoor
