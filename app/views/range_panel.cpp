#include "app/views/range_panel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.hpp"
#include "app/theme/theme.hpp"
#include "app/views/band_slider.hpp"
#include "app/views/board_row.hpp"
#include "app/views/dot.hpp"
#include "app/views/fitted_label.hpp"
#include "app/views/hand_row.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/range_grid_view.hpp"
#include "app/views/range_size_text.hpp"
#include "app/views/segmented_picker.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

double weightSum(const HandRange& range) {
    double s = 0;
    for (double w : range.weights) s += w;
    return s;
}

}  // namespace

QString RangePanel::bandText(double from, double to) {
    return q(BandSlider::text(from) + "\u2013" + BandSlider::text(to) + "%");
}

RangePanel::RangePanel(AppModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Never less than its rows need (the window gives it at least 500 px across).
    column->setSizeConstraint(QLayout::SetMinimumSize);

    board_ = new BoardRow(model_, this);
    column->addWidget(board_);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    dot_ = new Dot(10, Theme::players[0], this);
    header->addWidget(dot_);
    // Should a narrow window not hold the whole row, the title gives way, last of all.
    title_ = new FittedLabel(Theme::font(14, QFont::DemiBold), Theme::text, 1.0, this);
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title_->setFullTextTip(true);  // cut, it is read whole on hover
    header->addWidget(title_);
    source_ = new FittedLabel(Theme::font(12), Theme::textDim, 1.0, this);
    // A name cut at the end is read whole in the tooltip, before the help line.
    source_->setFullTextTip(true, "The Library range that this range came from");
    header->addWidget(source_, 1);
    // The row's spacing stands between the hint and the size, so that the hint keeps
    // its whole text at the smallest window width.
    hint_ = Theme::label("Right-click a hand for its suits", Theme::font(11), Theme::textDim, this);
    header->addStretch(0);
    header->addWidget(hint_);
    size_ = Theme::label({}, Theme::font(12), Theme::textDim, this);
    header->addWidget(size_);
    column->addLayout(header);

    hand_ = new HandRow(model_, this);
    column->addWidget(hand_);

    grid_ = new RangeGridView(model_, this);
    column->addWidget(grid_, 1);

    auto* bandRow = new QHBoxLayout;
    bandRow->setSpacing(10);
    auto* bandCaption = Theme::label("Band", Theme::font(13), Theme::textDim, this);
    bandCaption->setToolTip("Hands from X% to Y% of the hand order. From 0% is the top X%.");
    bandRow->addWidget(bandCaption);
    band_ = new BandSlider(this);
    band_->onBegin([this] { model_.beginEdit(); });
    band_->onChange([this](double from, double to) { model_.setBand(from, to); });
    bandRow->addWidget(band_, 1);
    bandText_ = Theme::label({}, Theme::font(12), Theme::textDim, this);
    bandText_->setFixedWidth(76);
    bandText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bandRow->addWidget(bandText_);
    column->addLayout(bandRow);

    // The error line keeps its room while there is no error, so that it never moves
    // the grid; a text too long for the line ends in an ellipsis and shows whole in
    // its tooltip.
    auto* typed = new QVBoxLayout;
    typed->setSpacing(4);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText("Range, for example QQ+,AKs,AQo");
    field_->setFont(Theme::font(13, QFont::Normal, Theme::Design::monospaced));
    field_->setAccessibleName("Range text");
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.editText(text.toStdString()); });
    typed->addWidget(field_);
    error_ = new FittedLabel(Theme::font(11), Theme::error, 1.0, this);
    // The sentence may hold a long range text: it is read whole on hover.
    error_->setWholeTextTip();
    typed->addWidget(error_);
    column->addLayout(typed);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    clear_ = new QPushButton("Clear", this);
    all_ = new QPushButton("All", this);
    undo_ = new QPushButton("Undo", this);
    for (auto* b : {clear_, all_, undo_}) b->setAutoDefault(false);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearRange(); });
    connect(all_, &QPushButton::clicked, this, [this] { model_.fillRange(); });
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    buttons->addWidget(clear_);
    buttons->addWidget(all_);
    auto* brushCaption = Theme::label("Brush", Theme::font(13), Theme::textDim, this);
    brushCaption->setContentsMargins(10, 0, 0, 0);
    brushCaption->setToolTip("The weight of painted hands, groups and the band");
    buttons->addWidget(brushCaption);
    brush_ = new SegmentedPicker({"100%", "75%", "50%", "25%"}, this);
    brush_->setAccessibleName("Brush");
    connect(brush_, &SegmentedPicker::chosen, this, [this](int i) {
        // Every choice writes the settings, also the weight already chosen.
        model_.setBrush(brushes[static_cast<size_t>(i)]);
        model_.save();
    });
    buttons->addWidget(brush_);
    buttons->addStretch(1);
    buttons->addWidget(undo_);
    column->addLayout(buttons);
    // When the grid is as tall as it is wide, the room left lies below the buttons.
    column->addStretch(0);

    watchModel(model_, this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged,
               &AppModel::bandFromChanged, &AppModel::bandToChanged, &AppModel::brushChanged);
    refresh();
}

void RangePanel::refresh() {
    const PlayerState& player = model_.selectedPlayer();
    const QColor color = Theme::player(model_.selected());
    dot_->setColor(color);
    title_->setText(q("Range of " + player.name));
    const auto label = player.sourceLabel();
    source_->setText(label ? q(*label) : QString());
    source_->setVisible(label.has_value());
    hint_->setVisible(!label.has_value());
    size_->setText(q(rangeSizeText(weightSum(player.range))));

    band_->setColor(color);
    band_->setBounds(model_.bandFrom(), model_.bandTo());
    bandText_->setText(bandText(model_.bandFrom(), model_.bandTo()));

    // The field keeps what the user types, and its cursor, while the text is the same;
    // a text from elsewhere shows from its beginning, where the reading starts.
    const QString text = q(player.text);
    if (field_->text() != text) {
        field_->setText(text);
        field_->setCursorPosition(0);
    }
    error_->setText(player.textError ? q(*player.textError) : QString());

    for (size_t i = 0; i < brushes.size(); ++i)
        if (brushes[i] == model_.brush()) brush_->setCurrent(static_cast<int>(i));
    undo_->setEnabled(player.undo.has_value());
}

}  // namespace brindmoor
