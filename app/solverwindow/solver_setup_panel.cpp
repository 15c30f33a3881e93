/*
 * Builds the setup column of the solver window and keeps it in step with the model. Edits, player
 * choices and button clicks go to the model's setters and commands; its change signals come back
 * to refresh(), which reads the state again and updates the widgets. Names, ranges and the board
 * come from the main window's model, whose signals are watched as well. The size preview is
 * requested when the panel is shown and on setup changes while it is visible; hiding the panel
 * cancels it.
 */
#include "app/solverwindow/solver_setup_panel.hpp"

#include <functional>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell/study_notice.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/card_face.hpp"
#include "app/theme/divider.hpp"
#include "app/theme/theme.hpp"
#include "app/theme/title_symbol_button.hpp"
#include "app/solverwindow/solver_watch.hpp"
#include "app/views/long_text_field.hpp"
#include "app/views/model_watch.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const char* sizesHelp = "Percent of the pot, with commas: 33,75. Also 2.5x (a raise), a (all-in), none (no size).";

// A note: 11 px in the dim text colour, wrapping over as many lines as it needs.
QLabel* note(const QString& text, QWidget* parent) {
    auto* l = Theme::label(text, Theme::font(11), Theme::textDim, parent);
    l->setWordWrap(true);
    return l;
}

// The fixed width makes the fields of all rows start at the same column.
QLabel* rowTitle(const QString& text, QWidget* parent) {
    auto* l = Theme::label(text, Theme::font(12), Theme::textDim, parent);
    l->setFixedWidth(SolverSetupPanel::titleWidth);
    return l;
}

// refresh() runs on many signals, often several times a second during a solve, so a label whose
// text is unchanged is left alone.
void setLine(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

// Maps the model's stop reason to a sentence. An unknown or empty reason gives an empty text,
// which refresh() takes as a sign to hide the line.
std::string SolverSetupPanel::stopText(const std::string& reason) {
    if (reason == "target") return "Done: the accuracy is reached.";
    if (reason == "stopped") return "Stopped. Click More to continue.";
    if (reason == "limit") return "Stopped at " + Fmt::group(SolverModel::iterationCap) + " iterations.";
    return {};
}

SolverSetupPanel::SolverSetupPanel(SolverModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(Theme::caption("Solver setup", this));

    for (int p = 0; p < 2; ++p) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        const QString title = p == 0 ? "Out of position" : "In position";
        row->addWidget(rowTitle(title, this));
        players_[p] = new QComboBox(this);
        players_[p]->setAccessibleName(title);
        players_[p]->setFont(Theme::font(12));
        players_[p]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // QComboBox emits activated only for a choice by the user, so the setCurrentIndex() call
        // in refresh() does not write back into the model.
        connect(players_[p], &QComboBox::activated, this, [this, p](int index) {
            if (p == 0) model_.setOop(index);
            else model_.setIp(index);
        });
        row->addWidget(players_[p]);
        combos_[p] = Theme::label({}, Theme::font(11), Theme::textDim, this);
        combos_[p]->setToolTip("Combos in the range of this player");
        row->addWidget(combos_[p]);
        row->addStretch(1);
        column->addLayout(row);
    }

    // The order of this row matters to refresh(): the title is item 0, cards are inserted from
    // item 1, and the "empty" label and the stretch come after them.
    boardRow_ = new QHBoxLayout;
    boardRow_->setSpacing(5);
    boardRow_->addWidget(rowTitle("Board", this));
    emptyBoard_ = Theme::label("empty", Theme::font(12), Theme::textDim, this);
    boardRow_->addWidget(emptyBoard_);
    boardRow_->addStretch(1);
    column->addLayout(boardRow_);
    column->addWidget(note("The ranges and the board come from the main window.", this));
    column->addWidget(new Divider(this));

    // Adds one titled field to the column and returns it, so that refresh() can fill it later. The
    // setter is moved into the connection and lives as long as that does.
    const auto add = [this, column](const QString& title, const QString& help,
                                    std::function<void(const std::string&)> set) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(rowTitle(title, this));
        // A setting may hold a text longer than a line field can: it shows cut and
        // is replaced only whole, never saved as shown.
        auto* edit = new LongTextField(this);
        edit->setPlaceholderText(title);
        edit->setFont(Theme::font(12, QFont::Normal, Theme::Design::monospaced));
        edit->setToolTip(help);
        edit->setAccessibleName(title);
        // Every keystroke writes the model; the size preview checks the text.
        connect(edit, &QLineEdit::textEdited, this, [set = std::move(set)](const QString& text) {
            set(text.toStdString());
        });
        row->addWidget(edit, 1);
        column->addLayout(row);
        return edit;
    };
    pot_ = add("Pot", "Chips in the pot at the start", [this](const std::string& t) { model_.setPotText(t); });
    stack_ = add("Stack", "Chips that each player still has", [this](const std::string& t) { model_.setStackText(t); });
    column->addWidget(new Divider(this));
    const char* streets[3] = {"Flop bets", "Turn bets", "River bets"};
    for (int street = 0; street < 3; ++street)
        bets_[street] = add(streets[street], sizesHelp,
                            [this, street](const std::string& t) { model_.setBetText(street, t); });
    raise_ = add("Raises", sizesHelp, [this](const std::string& t) { model_.setRaiseText(t); });
    column->addWidget(note("Sizes are percent of the pot, for example 33,75. For a raise you can write 2.5x. Write a "
                           "for all-in and none for no size.",
                           this));
    column->addWidget(new Divider(this));
    accuracy_ = add("Accuracy %", "Stop when a perfect opponent wins this percent of the pot or less",
                    [this](const std::string& t) { model_.setAccuracyText(t); });

    // Starts empty; refresh() writes the size preview or the counting message into it.
    size_ = note({}, this);
    column->addWidget(size_);

    auto* buttons = new QHBoxLayout;
    solve_ = titleSymbolButton("Solve", Symbol::play, this);
    connect(solve_, &QPushButton::clicked, this, [this] { model_.solve(); });
    buttons->addWidget(solve_);
    stop_ = titleSymbolButton("Stop", Symbol::stop, this);
    connect(stop_, &QPushButton::clicked, this, [this] { model_.stop(); });
    buttons->addWidget(stop_);
    more_ = new QPushButton("More", this);
    // Keeps Enter from pressing this button if the panel sits in a dialog, where Qt gives push
    // buttons that role by default.
    more_->setAutoDefault(false);
    more_->setToolTip("Run more iterations on this solve");
    connect(more_, &QPushButton::clicked, this, [this] { model_.resume(); });
    buttons->addWidget(more_);
    buttons->addStretch(1);
    busy_ = new QProgressBar(this);
    // A range from 0 to 0 makes Qt show a moving busy bar, as the number of iterations still
    // needed is not known.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(48, 6);
    busy_->setAccessibleName("Solving");
    buttons->addWidget(busy_);
    column->addLayout(buttons);

    status_ = Theme::label({}, Theme::font(11), Theme::text, this);
    status_->setWordWrap(true);
    column->addWidget(status_);
    stopLine_ = note({}, this);
    column->addWidget(stopLine_);
    error_ = Theme::label({}, Theme::font(11), Theme::error, this);
    error_->setWordWrap(true);
    column->addWidget(error_);
    // The text never changes; refresh() only shows or hides it.
    changed_ = Theme::label("The setup changed after this solve. Click Solve for the new setup.", Theme::font(11),
                            Theme::orange, this);
    changed_->setWordWrap(true);
    column->addWidget(changed_);
    column->addStretch(1);
    study_ = note("A study tool, for use away from the table.", this);
    study_->setToolTip(StudyNotice::text);
    column->addWidget(study_);

    // Connected after the widgets exist, since refresh() touches nearly all of them. Whatever
    // refresh() reads from the model needs its signal in this list, or the panel would show an old
    // state until some other change.
    watchSolver(model_, this, [this] { refresh(); }, &SolverModel::oopChanged, &SolverModel::ipChanged,
                &SolverModel::potTextChanged, &SolverModel::stackTextChanged, &SolverModel::betTextsChanged,
                &SolverModel::raiseTextChanged, &SolverModel::accuracyTextChanged, &SolverModel::sizeChanged,
                &SolverModel::sizeKeyChanged, &SolverModel::runningChanged, &SolverModel::stoppingChanged,
                &SolverModel::iterationsChanged, &SolverModel::exploitabilityChanged, &SolverModel::secondsChanged,
                &SolverModel::solverChanged, &SolverModel::stopReasonChanged, &SolverModel::errorTextChanged,
                &SolverModel::solvedKeyChanged, &SolverModel::setupKeyChanged);
    // Player names, range weights and board cards belong to the main window's model, which has its
    // own signals.
    watchModel(model_.app(), this, [this] { refresh(); }, &AppModel::playersChanged, &AppModel::boardChanged);
    // The size preview follows the setup while the panel is shown.
    connect(&model_, &SolverModel::setupKeyChanged, this, [this] {
        // No tree is counted for a hidden panel; showEvent() catches up on changes made meanwhile.
        if (isVisible()) model_.updateSize();
    });
    // Fills the widgets once from the present state, as no signal has fired yet.
    refresh();
}

void SolverSetupPanel::showEvent(QShowEvent* event) {
    PanelBackground::showEvent(event);
    model_.updateSize();
}

// The counterpart of showEvent(): nobody sees the preview now, so its update is cancelled.
void SolverSetupPanel::hideEvent(QHideEvent* event) {
    PanelBackground::hideEvent(event);
    model_.cancelSizeUpdate();
}

// Brings all widgets in line with the two models, without regard to which signal called. It can
// run at any time and any number of times, because the parts that are costly or disturbing to
// rebuild are compared first.
void SolverSetupPanel::refresh() {
    const auto& players = model_.app().players();
    const int n = static_cast<int>(players.size());
    const int chosen[2] = {model_.oop(), model_.ip()};
    for (int p = 0; p < 2; ++p) {
        QComboBox* box = players_[p];
        // The list is rebuilt only when the number of players or a name differs, as clearing it on
        // each progress signal would disturb a user who has it open.
        bool same = box->count() == n;
        for (int i = 0; same && i < n; ++i) same = box->itemText(i) == q(players[static_cast<size_t>(i)].name);
        if (!same) {
            box->clear();
            for (const auto& player : players) box->addItem(q(player.name));
        }
        // The chosen index may lie outside the list, for example after players were removed. Index
        // -1 then leaves the box without a selection, and the combo count is hidden.
        const bool valid = chosen[p] >= 0 && chosen[p] < n;
        box->setCurrentIndex(valid ? chosen[p] : -1);
        combos_[p]->setVisible(valid);
        if (valid) {
            // Counts combinations by weight: one at 1 and one at 0.5 add up to 1.5.
            double sum = 0;
            for (double w : players[static_cast<size_t>(chosen[p])].range.weights) sum += w;
            setLine(combos_[p], q(Fmt::count(sum)));
            // Coloured by the player's place in the main window, not by position in this panel.
            Theme::setTextColor(combos_[p], Theme::player(chosen[p]));
        }
    }

    // The board row: the main window's board, whatever node the tree panel shows.
    const auto& board = model_.app().board();
    // The card widgets themselves are the record of what is shown, so no second list has to be
    // kept in step with them.
    std::vector<int> shown;
    // Starts behind the title. The "empty" label fails the cast, and so does the stretch, whose
    // widget() is null.
    for (int i = 1; i < boardRow_->count(); ++i)
        if (auto* face = dynamic_cast<CardFace*>(boardRow_->itemAt(i)->widget())) shown.push_back(face->card());
    if (shown != board) {
        // Runs from the end so that removing an item does not shift those still to be visited.
        for (int i = boardRow_->count() - 1; i >= 1; --i) {
            if (auto* face = dynamic_cast<CardFace*>(boardRow_->itemAt(i)->widget())) {
                boardRow_->removeWidget(face);
                delete face;
            }
        }
        // Three cards go to places 1, 2 and 3 and push the "empty" label and the stretch to the
        // right.
        for (size_t i = 0; i < board.size(); ++i)
            boardRow_->insertWidget(1 + static_cast<int>(i), new CardFace(board[i], 0.55, this));
    }
    emptyBoard_->setVisible(board.empty());

    const auto text = [](LongTextField* edit, const std::string& value) {
        // Each keystroke comes back here through the model's signal; the comparison keeps it from
        // rewriting the field that is being typed in.
        if (edit->value() != value) edit->setValue(value);
    };
    text(pot_, model_.potText());
    text(stack_, model_.stackText());
    for (int street = 0; street < 3; ++street) text(bets_[street], model_.betTexts()[static_cast<size_t>(street)]);
    text(raise_, model_.raiseText());
    text(accuracy_, model_.accuracyText());

    const std::string key = model_.setupKey();
    // A preview counts only if it was made for exactly this setup. After an edit the keys differ,
    // and the line says that the tree is being counted until the new result arrives.
    const bool current = model_.sizeKey() && *model_.sizeKey() == key;
    // The preview may repeat a typed size, which wraps within the panel however long.
    setLine(size_, current ? AsWritten::breakable(q(model_.size().text)) : QString("Counting the tree\u2026"));
    // Orange marks a current preview that is not ok; an outdated one stays dim, as it says nothing
    // about the present texts.
    Theme::setTextColor(size_, current && !model_.size().ok ? Theme::orange : Theme::textDim);

    const bool running = model_.running();
    solve_->setEnabled(model_.canSolve());
    // Off as soon as a stop is requested, though the run itself goes on until its last slice is
    // delivered.
    stop_->setEnabled(running && !model_.stopping());
    more_->setVisible(model_.canResume());
    busy_->setVisible(running);

    const auto status = model_.statusText();
    status_->setVisible(status.has_value());
    if (status) setLine(status_, q(*status));
    const std::string stopped = stopText(model_.stopReason());
    // The request to stop takes precedence over a stop reason. Otherwise the reason is shown only
    // when no solve is running, an engine exists and stopText() knows the reason.
    if (model_.stopping()) {
        setLine(stopLine_, "Stopping after this iteration\u2026");
        stopLine_->setVisible(true);
    } else {
        setLine(stopLine_, q(stopped));
        stopLine_->setVisible(!running && model_.solver() && !stopped.empty());
    }
    error_->setVisible(model_.errorText().has_value());
    if (model_.errorText()) setLine(error_, AsWritten::breakable(q(*model_.errorText())));
    // Compares whole setup keys, so undoing an edit until the key matches again also hides the
    // notice.
    changed_->setVisible(model_.solver() && model_.solvedKey() != key);
}

}  // namespace brindmoor
