#include "app/solverwindow/solver_hands_panel.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/solverwindow/action_colors.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/divider.hpp"
#include "app/theme/theme.hpp"
#include "app/solverwindow/solver_watch.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"
#include "core/grid.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A button drawn as plain text, like a link without an underline.
QPushButton* plainButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px; color: %1; }")
                         .arg(color.name(QColor::HexArgb)));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- the table

SolverHandsTable::SolverHandsTable(SolverModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName("Hands");
}

void SolverHandsTable::setRows(std::vector<std::pair<int, SolverHandRow::Data>> rows) {
    rows_ = std::move(rows);
    setFixedHeight(sizeHint().height());
    update();
}

QRect SolverHandsTable::rowRect(int k) const {
    return {0, k * (SolverHandRow::height + spacing), width(), SolverHandRow::height};
}

QSize SolverHandsTable::sizeHint() const {
    const int n = static_cast<int>(rows_.size());
    return {300, n == 0 ? 0 : n * SolverHandRow::height + (n - 1) * spacing};
}

std::optional<int> SolverHandsTable::rowAt(QPoint point) const {
    if (point.y() < 0) return std::nullopt;
    // A press on the gap below a row counts for that row.
    const int k = point.y() / (SolverHandRow::height + spacing);
    if (k >= static_cast<int>(rows_.size())) return std::nullopt;
    return k;
}

bool SolverHandsTable::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto k = rowAt(help->pos());
        if (k) {
            const auto& d = rows_[static_cast<size_t>(*k)].second;
            const std::string text = SolverHandRow::barHelp(d.labels, d.parts);
            if (!text.empty() && SolverHandRow::barRect(QRectF(rowRect(*k))).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), q(text), this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void SolverHandsTable::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect visible = event->rect();
    for (size_t k = 0; k < rows_.size(); ++k) {
        const QRect r = rowRect(static_cast<int>(k));
        if (r.bottom() < visible.top() || r.top() > visible.bottom()) continue;
        SolverHandRow::paint(painter, QRectF(r).adjusted(0, 1, 0, -1), rows_[k].second);
    }
}

void SolverHandsTable::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto k = rowAt(event->position().toPoint());
    if (!k) return;
    const int cell = rows_[static_cast<size_t>(*k)].first;
    model_.setSelectedCell(model_.selectedCell() == cell ? std::nullopt : std::optional<int>(cell));
}

// ---- the panel

std::string SolverHandsPanel::sendHelp(const std::optional<std::string>& playerName) {
    if (!playerName) return "The player of this solve is not in the main window now.";
    return *playerName + " gets the hands that reach this node. Undo in the main window brings the old range back.";
}

SolverHandsPanel::SolverHandsPanel(SolverModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    caption_ = Theme::caption("Hands of OOP", this);
    header->addWidget(caption_);
    header->addStretch(1);
    combos_ = Theme::label({}, Theme::font(11), Theme::textDim, this);
    header->addWidget(combos_);
    column->addLayout(header);

    hint_ = Theme::label("The hands of the node show here after a solve.", Theme::font(12), Theme::textDim, this);
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);

    // The selected hand, then a divider.
    selected_ = new QWidget(body_);
    auto* block = new QVBoxLayout(selected_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    auto* blockHead = new QHBoxLayout;
    selectedName_ = Theme::label({}, Theme::font(13, QFont::Bold, Theme::Design::rounded), Theme::text, selected_);
    blockHead->addWidget(selectedName_);
    blockHead->addStretch(1);
    close_ = plainButton("Close", Theme::font(11), Theme::textDim, selected_);
    connect(close_, &QPushButton::clicked, this, [this] { model_.setSelectedCell(std::nullopt); });
    blockHead->addWidget(close_);
    block->addLayout(blockHead);
    noCombo_ = Theme::label("No combo of this hand is in the range here.", Theme::font(11), Theme::textDim, selected_);
    noCombo_->setWordWrap(true);
    block->addWidget(noCombo_);
    comboScroll_ = new QScrollArea(selected_);
    comboScroll_->setFrameShape(QFrame::NoFrame);
    comboScroll_->setWidgetResizable(true);
    comboScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* comboContent = new QWidget;
    comboList_ = new QVBoxLayout(comboContent);
    comboList_->setContentsMargins(0, 0, 0, 0);
    comboList_->setSpacing(3);
    comboScroll_->setWidget(comboContent);
    Theme::clearBackground(comboScroll_);
    block->addWidget(comboScroll_);
    block->addWidget(new Divider(selected_));
    body->addWidget(selected_);

    auto* head = new QHBoxLayout;
    head->setSpacing(SolverHandRow::gap);
    const QFont headFont = Theme::font(10, QFont::DemiBold);
    auto* hand = Theme::label("Hand", headFont, Theme::textDim, body_);
    hand->setFixedWidth(SolverHandRow::nameWidth);
    head->addWidget(hand);
    auto* combos = Theme::label("Combos", headFont, Theme::textDim, body_);
    combos->setFixedWidth(SolverHandRow::combosWidth);
    combos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    head->addWidget(combos);
    actionsHead_ = Theme::label({}, headFont, Theme::textDim, body_);
    head->addWidget(actionsHead_, 1);
    auto* ev = Theme::label("EV", headFont, Theme::textDim, body_);
    ev->setFixedWidth(SolverHandRow::evWidth);
    ev->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ev->setToolTip("The expected value of the hand in chips, from the first node of the solve. A fold at the first "
                   "node is 0; a fold after a bet of 2 is -2.");
    head->addWidget(ev);
    body->addLayout(head);

    auto* scroll = new QScrollArea(body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* tableContent = new QWidget;
    auto* tableColumn = new QVBoxLayout(tableContent);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    table_ = new SolverHandsTable(model_, tableContent);
    tableColumn->addWidget(table_);
    tableColumn->addStretch(1);
    scroll->setWidget(tableContent);
    Theme::clearBackground(scroll);
    body->addWidget(scroll, 1);

    evStatus_ = Theme::label({}, Theme::font(11), Theme::textDim, body_);
    body->addWidget(evStatus_);
    body->addWidget(new Divider(body_));
    body->addWidget(Theme::label("Send this node to the main window:", Theme::font(11), Theme::textDim, body_));
    auto* sendRow = new QHBoxLayout;
    for (int side = 0; side < 2; ++side) {
        send_[side] = new QPushButton(side == 0 ? "OOP range" : "IP range", body_);
        send_[side]->setAutoDefault(false);
        connect(send_[side], &QPushButton::clicked, this, [this, side] { model_.sendRange(side); });
        // It names the main window's player, as that player is named when it shows.
        AsWritten::tipWhenShown(send_[side], [this, side](const QScreen* screen) {
            const auto& players = model_.app().players();
            const auto index = model_.mainPlayer(side);
            const bool present = index && *index < static_cast<int>(players.size());
            return AsWritten::toolTip(
                q(sendHelp(present ? std::optional(players[static_cast<size_t>(*index)].name) : std::nullopt)),
                screen);
        });
        sendRow->addWidget(send_[side]);
    }
    board_ = new QPushButton("Board", body_);
    board_->setAutoDefault(false);
    board_->setToolTip("The main window gets the board of this node. Send it with the ranges, so that the equity "
                       "uses the same cards.");
    connect(board_, &QPushButton::clicked, this, [this] {
        if (const auto& view = model_.view()) model_.app().setBoardCards(view->board);
    });
    sendRow->addWidget(board_);
    sendRow->addStretch(1);
    body->addLayout(sendRow);
    column->addWidget(body_, 1);
    column->addStretch(0);

    watchSolver(model_, this, [this] { refresh(); }, &SolverModel::viewChanged, &SolverModel::viewPathChanged,
                &SolverModel::valuesChanged, &SolverModel::valuesPendingChanged, &SolverModel::runningChanged,
                &SolverModel::selectedCellChanged, &SolverModel::shownPlayerChanged, &SolverModel::solverChanged,
                &SolverModel::solvedPlayerIDsChanged);
    // Only the send buttons read the main window, so its edits refresh only them.
    watchModel(model_.app(), this, [this] { refreshSend(); }, &AppModel::playersChanged, &AppModel::boardChanged);
    refresh();
}

std::vector<SolverHandRow*> SolverHandsPanel::comboRows() const {
    std::vector<SolverHandRow*> out;
    for (int i = 0; i < comboList_->count(); ++i)
        if (auto* row = dynamic_cast<SolverHandRow*>(comboList_->itemAt(i)->widget())) out.push_back(row);
    return out;
}

std::vector<QLabel*> SolverHandsPanel::actionLines() const {
    std::vector<QLabel*> out;
    for (int i = 0; i < comboList_->count(); ++i)
        if (auto* line = dynamic_cast<QLabel*>(comboList_->itemAt(i)->widget())) out.push_back(line);
    return out;
}

void SolverHandsPanel::refresh() {
    const auto& view = model_.view();
    const int g = model_.gridPlayer();
    caption_->setText(g == 0 ? "HANDS OF OOP" : "HANDS OF IP");
    combos_->setVisible(view.has_value());
    if (view) combos_->setText(q(Fmt::fixed(model_.comboCount(g), 1) + " combos"));
    hint_->setVisible(!view);
    body_->setVisible(view.has_value());
    if (!view) return;

    // One action context for every row: the node's actions where the grid player acts.
    std::vector<SolverAction> actions;
    if (view->kind == SolverNode::Kind::action && g == view->player) actions = view->actions;
    const std::vector<QColor> colors = ActionColors::of(actions);
    std::vector<std::string> labels;
    for (const auto& a : actions) labels.push_back(a.label());

    refreshSelected(colors, labels);
    actionsHead_->setText(actions.empty() ? QString() : "Actions");

    std::vector<std::pair<int, SolverHandRow::Data>> rows;
    const auto selected = model_.selectedCell();
    for (int i = 0; i < Grid::cellCount; ++i) {
        const SolverCell c = model_.cell(i);
        const int n = Grid::comboCount(i);
        if (!hasRow(n, c.weight)) continue;
        rows.push_back({i, {Grid::name(i), n * c.weight, c.parts, c.value, colors, labels, selected == i}});
    }
    table_->setRows(std::move(rows));

    QString status;
    if (model_.valuesPending()) {
        status = "Calculating the EV\u2026";
    } else if (view->kind == SolverNode::Kind::action && g == view->player && !model_.values() && model_.running()) {
        status = "The EV shows when the solve stops.";
    }
    evStatus_->setText(status);
    evStatus_->setVisible(!status.isEmpty());
    refreshSend();
}

void SolverHandsPanel::refreshSend() {
    const auto& players = model_.app().players();
    for (int side = 0; side < 2; ++side) {
        const auto index = model_.mainPlayer(side);
        const bool present = index && *index < static_cast<int>(players.size());
        send_[side]->setEnabled(present);
    }
    board_->setEnabled(model_.canSendBoard());
}

void SolverHandsPanel::refreshSelected(const std::vector<QColor>& colors, const std::vector<std::string>& labels) {
    const auto cell = model_.selectedCell();
    selected_->setVisible(cell.has_value());
    // The list keeps its place when a running solve refreshes the same hand.
    const int scrolled = cell == listedCell_ ? comboScroll_->verticalScrollBar()->value() : 0;
    listedCell_ = cell;
    while (QLayoutItem* item = comboList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!cell) return;
    selectedName_->setText(q(Grid::name(*cell)));
    const auto combos = model_.combos(*cell);
    noCombo_->setVisible(combos.empty());
    comboScroll_->setVisible(!combos.empty());
    QWidget* content = comboScroll_->widget();
    // Shown at once, so that the list's height counts them.
    const auto add = [this](QWidget* w) {
        comboList_->addWidget(w);
        w->show();
    };
    for (const auto& combo : combos) {
        add(new SolverHandRow({combo.name, combo.weight, combo.parts, combo.value, colors, labels, true}, content));
        if (combo.parts.empty()) continue;
        auto* line = Theme::label(q(SolverHandRow::actionLine(labels, combo.parts, combo.actionValues)),
                                  Theme::font(10), Theme::textDim, content);
        line->setWordWrap(true);
        add(line);
    }
    // As high as the list, at most 190 px, at the width the list will have.
    const int width = std::max(100, comboScroll_->viewport()->width());
    comboScroll_->setFixedHeight(std::min(190, comboList_->hasHeightForWidth() ? comboList_->heightForWidth(width)
                                                                               : comboList_->sizeHint().height()));
    comboList_->activate();
    comboScroll_->verticalScrollBar()->setValue(scrolled);
}

}  // namespace brindmoor
