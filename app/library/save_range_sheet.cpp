/*
 * Builds a dialog over one SaveRangeChoices object, which holds the values being edited, and keeps
 * the widgets in step with it. An edit by the user goes first into the choices; refresh() then
 * writes the lists, texts, row visibility and the Save button's state back from them, so the
 * decisions stay out of the widgets. A change of the library's packs leads to the same refresh.
 * The constructor must create the widgets before it prefills the choices and refreshes, since
 * refresh() writes to nearly all of them. Save writes through the choices and then closes the
 * dialog.
 */
#include "app/library/save_range_sheet.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/library/range_thumb.hpp"
#include "app/model/app_model.hpp"
#include "app/theme/sheet.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/segmented_picker.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"

namespace brindmoor {

namespace {

// The action box stores an action's enum value as item data, and its handler uses that number to
// index this array, so each action must stand at the place equal to its value. refresh() also
// takes the value as the box's row, which needs the same order.
constexpr SpotAction spotActions[] = {SpotAction::open, SpotAction::call, SpotAction::threeBet, SpotAction::vsThreeBet};

QString q(const std::string& s) { return QString::fromStdString(s); }

// A choice box's items as (text, value) pairs, rebuilt only when they change, so that
// an open list is not disturbed by a refresh that changes nothing. A choice is known by
// its value, never by the text it shows.
template <class Value>
void setItems(ChoiceBox* box, const std::vector<std::pair<QString, Value>>& items, const Value& current) {
    bool same = box->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < box->count(); ++i)
        same = box->writtenText(i) == items[static_cast<size_t>(i)].first &&
               box->itemData(i).value<Value>() == items[static_cast<size_t>(i)].second;
    if (!same) {
        box->clear();
        for (const auto& [text, value] : items) {
            if (text.isEmpty()) box->insertSeparator(box->count());
            else box->addChoice(text, QVariant::fromValue(value));
        }
    }
    // Sought on each call, since the selection may change while the items stay the same.
    // Separators are passed over by their empty text: an item without data reads as 0 or an empty
    // string, which could pass for a real value. When nothing matches, the index is left alone.
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).isEmpty() && box->itemData(i).value<Value>() == current) box->setCurrentIndex(i);
}

// The width of the sheet inside its margins.
constexpr int innerWidth = SaveRangeSheet::sheetWidth - 40;

QLabel* wrapped(const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = Theme::label({}, font, color, parent);
    label->setWordWrap(true);
    label->setFixedWidth(innerWidth);
    return label;
}

// A line of the sheet that wraps onto a few lines at the sheet's width and is cut
// after them, with the whole text in its tooltip.
ClampedText* note(const QFont& font, const QColor& color, int lines, QWidget* parent) {
    auto* text = new ClampedText(font, color, lines, parent);
    text->setFixedWidth(innerWidth);
    text->setFullTextTip(true);
    return text;
}

}  // namespace

SaveRangeSheet::SaveRangeSheet(AppModel& model, SaveRequest request, QWidget* parent)
    : QDialog(parent), model_(model), choices_(model, std::move(request)) {
    setWindowTitle("Save Range");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::background);
    setPalette(p);

    auto* column = new QVBoxLayout(Sheet::body(this));
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    // The title, summary, thumbnail and range text are read once here and not touched by
    // refresh(); they stay as they were when the sheet was made.
    const PlayerState& player = model_.selectedPlayer();
    auto* title = wrapped(Theme::font(15, QFont::DemiBold), Theme::text, this);
    title->setText(q(choices_.title()));
    column->addWidget(title);

    auto* summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(12);
    auto* thumb = new RangeThumb(SavedRange::cellMeans(player.range), Theme::player(model_.selected()), 78, false, this);
    summaryRow->addWidget(thumb, 0, Qt::AlignTop);
    auto* summaryText = new QVBoxLayout;
    summaryText->setSpacing(4);
    auto* summary = Theme::label(q(choices_.summary()), Theme::font(12), Theme::text, this);
    summaryText->addWidget(summary);
    rangeText_ = new ClampedText(Theme::font(11, QFont::Normal, Theme::Design::monospaced), Theme::textDim, 4, this);
    // The text takes what the thumbnail leaves of the row: 380 inside the margins, less the row's
    // spacing of 12 and the thumbnail's width. A change of that spacing must be made here as well.
    rangeText_->setFixedWidth(innerWidth - 12 - thumb->width());
    rangeText_->setFullTextTip(true);  // cut after its lines, it is read whole on hover, as on a player's card
    rangeText_->setRangeText(true);
    rangeText_->setText(q(player.text));
    summaryText->addWidget(rangeText_);
    summaryText->addStretch(1);
    summaryRow->addLayout(summaryText, 1);
    column->addLayout(summaryRow);

    form_ = new QFormLayout;
    form_->setHorizontalSpacing(10);
    form_->setVerticalSpacing(8);
    form_->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pack_ = new ChoiceBox(this);
    newPack_ = new QLineEdit(this);
    type_ = new SegmentedPicker({"Spot", "Other"}, this);
    action_ = new ChoiceBox(this);
    hero_ = new ChoiceBox(this);
    villain_ = new ChoiceBox(this);
    name_ = new LongTextField(this);
    name_->setPlaceholderText("Nit 3-bet range");
    tags_ = new LongTextField(this);
    tags_->setPlaceholderText("read, BTN");
    for (SpotAction a : spotActions) {
        static const char* const titles[] = {"Open", "Call", "3-bet", "Vs 3-bet"};
        action_->addItem(titles[static_cast<int>(a)], static_cast<int>(a));
    }
    form_->addRow("Pack", pack_);
    form_->addRow("New pack name", newPack_);
    form_->addRow("Type", type_);
    form_->addRow("Action", action_);
    form_->addRow("Hero", hero_);
    form_->addRow("Opener", villain_);
    form_->addRow("Name", name_);
    form_->addRow("Tags", tags_);
    column->addLayout(form_);

    location_ = note(Theme::font(11), Theme::textDim, 2, this);
    column->addWidget(location_);
    link_ = note(Theme::font(11), Theme::textDim, 3, this);
    column->addWidget(link_);
    taken_ = note(Theme::font(12), Theme::orange, 3, this);
    column->addWidget(taken_);
    refusal_ = note(Theme::font(12), Theme::orange, 3, this);
    column->addWidget(refusal_);
    existing_ = note(Theme::font(12), Theme::orange, 3, this);
    column->addWidget(existing_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setAutoDefault(false);
    save_ = new QPushButton("Save", this);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    setFixedWidth(sheetWidth);
    Sheet::followContent(this, column);

    // The boxes' activated and the fields' textEdited come only from the user, not from
    // setCurrentIndex() or setText(), so what refresh() writes with those does not return here as
    // an edit.
    connect(pack_, &QComboBox::activated, this, [this](int i) {
        choices_.setPack(pack_->itemData(i).toString().toStdString());
        refresh();
    });
    connect(newPack_, &QLineEdit::textEdited, this, [this](const QString& text) {
        choices_.setNewPack(text.toStdString());
        refresh();
    });
    connect(type_, &SegmentedPicker::chosen, this, [this](int i) {
        choices_.setIsSpot(i == 0);
        refresh();
    });
    connect(action_, &QComboBox::activated, this, [this](int i) {
        choices_.setAction(spotActions[action_->itemData(i).toInt()]);
        refresh();
    });
    connect(hero_, &QComboBox::activated, this, [this](int i) {
        // The data is an index into positions(), not the row in the box; the two differ as soon as
        // heroChoices() leaves out an earlier position.
        choices_.setHero(hero_->itemData(i).toInt());
        refresh();
    });
    connect(villain_, &QComboBox::activated, this, [this](int i) {
        choices_.setVillain(villain_->itemData(i).toInt());
        refresh();
    });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Recorded before the refresh, so that fill() finds the value unchanged and leaves the
        // field alone while the user types in it.
        nameGiven_ = text.toStdString();
        choices_.setName(nameGiven_);
        refresh();
    });
    connect(tags_, &QLineEdit::textEdited, this, [this](const QString& text) {
        tagsGiven_ = text.toStdString();
        choices_.setTags(tagsGiven_);
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] {
        // Asked again at the click, as the button's state dates from the last refresh.
        if (!choices_.canSave()) return;
        choices_.save();
        accept();
    });
    // The folder may be read again while the sheet is open (the application became
    // active): the choices follow the packs.
    connect(&model_.library(), &RangeLibraryStore::packsChanged, this, [this] { refresh(); });

    choices_.prefill();
    refresh();
}

bool SaveRangeSheet::rowShown(QWidget* field) const {
    // A widget that is not in the form leaves the row at -1 and counts as not shown.
    int row = -1;
    QFormLayout::ItemRole role;
    form_->getWidgetPosition(field, &row, &role);
    return row >= 0 && form_->isRowVisible(row);
}

void SaveRangeSheet::fill(LongTextField* field, std::string& given, const std::string& value) {
    // Compared with the value given last rather than with the field's text, which may be only the
    // cut start of a long one. When "read, BTN" comes twice, the second call returns here and does
    // not disturb the field.
    if (value == given) return;
    given = value;
    field->setValue(value);
}

void SaveRangeSheet::refresh() {
    // A widget set below may send a signal that leads back here; the inner call then does nothing,
    // as the outer one is still writing the same choices. A return added further down must clear
    // the flag first, or no later refresh would run.
    if (refreshing_) return;
    refreshing_ = true;
    std::vector<std::pair<QString, QString>> packs;
    const auto userPacks = choices_.userPackNames();
    for (const auto& name : userPacks) packs.emplace_back(q(name), q(name));
    // The empty pair becomes a separator in setItems(), wanted only when a pack of the user stands
    // above it. With one user pack and two starters the list has five rows: the pack, the
    // separator, two based on starters and the new empty pack.
    if (!userPacks.empty()) packs.emplace_back(QString(), QString());
    for (const auto& starter : StarterPacks::all())
        packs.emplace_back(q("New pack based on " + starter.name + "\u2026"), q(SaveRangeChoices::linkValue(starter.name)));
    packs.emplace_back("New empty pack\u2026", q(std::string(SaveRangeChoices::newPackValue)));
    setItems(pack_, packs, q(choices_.pack()));

    // setText() moves the cursor to the end, so writing an equal text would throw the user out of
    // the middle of a name being typed.
    if (newPack_->text() != q(choices_.newPack())) newPack_->setText(q(choices_.newPack()));
    newPack_->setPlaceholderText(q(choices_.newPackPlaceholder()));
    form_->setRowVisible(newPack_, choices_.makesNewPack());

    type_->setCurrent(choices_.isSpot() ? 0 : 1);
    action_->setCurrentIndex(static_cast<int>(choices_.action()));
    const auto names = choices_.positions();
    std::vector<std::pair<QString, int>> heroes, villains;
    for (int i : choices_.heroChoices()) heroes.emplace_back(q(names[static_cast<size_t>(i)]), i);
    for (int i : choices_.villainChoices()) villains.emplace_back(q(names[static_cast<size_t>(i)]), i);
    setItems(hero_, heroes, choices_.hero());
    setItems(villain_, villains, choices_.villain());
    if (auto* label = qobject_cast<QLabel*>(form_->labelForField(villain_))) label->setText(q(choices_.villainLabel()));
    form_->setRowVisible(action_, choices_.isSpot());
    form_->setRowVisible(hero_, choices_.isSpot());
    // An open faces no earlier raise, so it has no villain to choose; the other actions do.
    form_->setRowVisible(villain_, choices_.isSpot() && choices_.action() != SpotAction::open);
    form_->setRowVisible(name_, !choices_.isSpot());
    fill(name_, nameGiven_, choices_.name());
    fill(tags_, tagsGiven_, choices_.tags());

    location_->setText(q(choices_.location()));
    const auto link = choices_.linkNote();
    link_->setText(q(link.value_or("")));
    link_->setVisible(link.has_value());
    const auto taken = choices_.takenNote();
    taken_->setText(q(taken.value_or("")));
    taken_->setVisible(taken.has_value());
    const auto refusal = choices_.refusalNote();
    refusal_->setText(q(refusal.value_or("")));
    refusal_->setVisible(refusal.has_value());
    const auto existing = choices_.existingNote();
    existing_->setText(existing ? q(existing->first) : QString());
    // Set on each refresh because one label serves both the warning and the plain note, and the
    // colour of the last one would otherwise stay.
    existing_->setColor(existing && existing->second ? Theme::orange : Theme::textDim);
    existing_->setVisible(existing.has_value());

    save_->setText(q(choices_.saveButtonText()));
    save_->setEnabled(choices_.canSave());
    refreshing_ = false;
}

}  // namespace brindmoor
