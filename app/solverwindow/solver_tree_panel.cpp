/*
 * Draws the middle column of the solver window from the model's current state and turns clicks
 * into moves along the tree. A signal of the model leads to refresh(), which brings the path bar,
 * the header and the footer in line with the model; crumbs, next cards and action buttons call
 * back into the model, so a move shows up here through the next refresh. The path, the board cards
 * and the footer are each compared with what is on show and rebuilt only when they differ, so a
 * running solve can update the numbers without replacing the buttons. The path can be ahead of the
 * read-out on show; the footer is disabled for that time.
 */
#include "app/solverwindow/solver_tree_panel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/solverwindow/action_colors.hpp"
#include "app/solverwindow/flow_row.hpp"
#include "app/solverwindow/solver_grid_view.hpp"
#include "app/solverwindow/solver_model.hpp"
#include "app/theme/card_face.hpp"
#include "app/theme/card_picker.hpp"
#include "app/theme/symbols.hpp"
#include "app/theme/theme.hpp"
#include "app/solverwindow/solver_watch.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/segmented_picker.hpp"
#include "core/fmt.hpp"
#include "solver/bet_size.hpp"

namespace brindmoor {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Takes a widget out of sight and deletes it once the event loop is back: it may be
// the button whose click led here.
void discard(QWidget* w) {
    // Null arrives from layout items that hold no widget, such as the nested row of action
    // buttons.
    if (!w) return;
    w->hide();
    w->deleteLater();
}

// Player 0 is OOP and any other value IP, the same order as the entries of the player picker and
// of view.commit.
std::string side(int player) { return player == 0 ? "OOP" : "IP"; }

// One step of the path: the current one raised and not pressable.
class Crumb : public QAbstractButton {
public:
    Crumb(const QString& text, bool current, QWidget* parent) : QAbstractButton(parent), current_(current) {
        setText(text);
        // The disabled state also serves as the record of which crumb is current: refreshPath()
        // reads it back to decide whether the row must be rebuilt.
        setEnabled(!current);
        setFont(Theme::font(12, current ? QFont::DemiBold : QFont::Normal));
        setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Measured with the crumb's own font, since the current crumb is set in a heavier one and
        // needs more width. The text gets 7 pixels at either side and 3 above and below.
        const QFontMetricsF fm(font());
        return {static_cast<int>(std::ceil(fm.horizontalAdvance(text()))) + 14,
                static_cast<int>(std::ceil(fm.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (current_) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(shape, Theme::panelRaised);
        }
        painter.setFont(font());
        painter.setPen(current_ ? Theme::text : Theme::textDim);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool current_;
};

// The chevron between two crumbs.
class Chevron : public QWidget {
public:
    explicit Chevron(QWidget* parent) : QWidget(parent) { setFixedSize(9, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Symbols::paint(painter, Symbol::chevronRight, QRectF(rect()), Theme::textDim);
    }
};

// Holds the grid as the largest square that fits, centred across, at the top.
class SquareBox : public QWidget {
public:
    SquareBox(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
        // The box takes over a grid that was created without a parent, and places it by hand in
        // resizeEvent(), with no layout.
        child_->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return child_->sizeHint(); }
    QSize minimumSizeHint() const override { return child_->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A box 500 wide and 400 high gives a square of 400 at x = 50, y = 0; one 400 wide and 500
        // high gives a square of 400 at x = 0 with 100 pixels empty below it.
        const int s = std::min(width(), height());
        child_->setGeometry((width() - s) / 2, 0, s, s);
    }

private:
    QWidget* child_;
};

// The node's parts stacked at the top of the column, `spacing` apart, each as high as
// it asks to be at the column's width; the square part (the grid's box) gets the
// column's width, or the height the others leave when that is less, and the height
// still left over stays empty below the last part.
class TopColumn : public QLayout {
public:
    TopColumn(int spacing, QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }
    // The layout owns its items, not the widgets in them: deleting a QWidgetItem leaves its widget
    // to the parent widget.
    ~TopColumn() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }

    void addPart(QWidget* w, bool square = false) {
        addChildWidget(w);
        // Taken before the push, so the size is the index the new part is about to get. There is
        // one square part at most; a later one would take the place of the earlier.
        if (square) square_ = static_cast<int>(items_.size());
        items_.push_back(new QWidgetItem(w));
        invalidate();
    }

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        // Null for an index out of range is what ends loops of the form "takeAt(0) until null",
        // the destructor's included.
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = items_[static_cast<size_t>(index)];
        items_.erase(items_.begin() + index);
        // Keeps square_ on the same part: it is forgotten when that part is taken, and moves down
        // by one when a part before it goes. With square_ = 2, taking index 0 leaves 1.
        if (index == square_) square_ = -1;
        else if (index < square_) --square_;
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    QSize sizeHint() const override { return total([](const QLayoutItem* i) { return i->sizeHint(); }); }
    QSize minimumSize() const override { return total([](const QLayoutItem* i) { return i->minimumSize(); }); }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        const int width = rect.width();
        std::vector<int> heights(items_.size(), 0);
        // Starts one spacing too high because the loop takes a spacing off for each visible part,
        // the first included. With height 600, width 500, spacing 10, a header of 50 and a footer
        // of 40: 610 - 60 - 10 - 50 = 490 for the grid, and 50 + 10 + 490 + 10 + 40 is 600 again.
        int left = rect.height() + spacing();
        for (size_t i = 0; i < items_.size(); ++i) {
            const QLayoutItem* item = items_[i];
            // A hidden part counts as empty and costs neither height nor spacing, so the other
            // parts close up when the note on rare nodes is not shown.
            if (item->isEmpty()) continue;
            left -= spacing();
            // The square part has paid its spacing but not its height, which is known only after
            // the other parts have taken theirs.
            if (static_cast<int>(i) == square_) continue;
            heights[i] = partHeight(item, width);
            left -= heights[i];
        }
        // Never higher than the column is wide, and 0 when the other parts already use up the
        // height.
        if (square_ >= 0) heights[static_cast<size_t>(square_)] = std::clamp(left, 0, width);
        int y = rect.top();
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i]->isEmpty()) continue;
            items_[i]->setGeometry(QRect(rect.left(), y, width, heights[i]));
            y += heights[i] + spacing();
        }
    }

private:
    // A part's height at the given width: the height for that width where the part
    // has one (its minimum is the height at its narrowest, here too high), otherwise
    // its ideal height within its minimum and maximum.
    static int partHeight(const QLayoutItem* item, int width) {
        if (item->hasHeightForWidth()) return item->heightForWidth(width);
        const int low = item->minimumSize().height();
        // The upper bound is raised to the minimum where the maximum is smaller, because
        // std::clamp needs its bounds in order.
        return std::clamp(item->sizeHint().height(), low, std::max(low, item->maximumSize().height()));
    }

    // The widest part and the parts' heights with the spacing between them.
    template <typename Size>
    QSize total(Size size) const {
        QSize sum(0, 0);
        int shown = 0;
        for (const QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            // A widget without a size of its own reports -1 by -1; this turns it into 0 so that it
            // does not shrink the sum.
            const QSize s = size(item).expandedTo(QSize(0, 0));
            sum = QSize(std::max(sum.width(), s.width()), sum.height() + s.height());
            ++shown;
        }
        // Spacing lies between visible parts only: heights of 50, 300 and 40 with spacing 10 make
        // 390 + 20 = 410. With no visible part the count would be -1, hence the lower bound of 0.
        return sum + QSize(0, std::max(0, shown - 1) * spacing());
    }

    std::vector<QLayoutItem*> items_;
    int square_ = -1;
};

}  // namespace

// ---- action buttons

SolverActionButton::SolverActionButton(const QColor& color, const QString& label, const QString& share,
                                       QWidget* parent)
    : QAbstractButton(parent), color_(color), share_(share) {
    setText(label);
    // The button can be reached with the Tab key but does not take the focus on a click;
    // paintEvent() shows the focus by a lighter border.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip("Go to the node after this action. The percent is the part of the range that takes it.");
}

void SolverActionButton::setShare(const QString& share) {
    // Called for each button at a footer refresh, so an unchanged share costs no new layout or
    // repaint.
    if (share == share_) return;
    share_ = share;
    // The width depends on the digits: a longer share needs a wider button, and the row has to
    // place the buttons anew.
    updateGeometry();
    update();
}

QSize SolverActionButton::sizeHint() const {
    const QFontMetricsF label(Theme::font(12, QFont::DemiBold)), digits(Theme::font(12));
    // From left to right: margin 9, swatch 12, gap 6, label, gap 6, share, margin 9. A label of 40
    // and a share of 35 make 117. paintEvent() steps through the same numbers and fonts, so a
    // change in one place needs the same change in the other.
    const double w = 9 + 12 + 6 + label.horizontalAdvance(text()) + 6 + digits.horizontalAdvance(share_) + 9;
    return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(std::max(label.height(), 12.0))) + 12};
}

void SolverActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the border, one pixel wide, falls on whole pixels and stays
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 7, 7);
    painter.fillPath(shape, isDown() ? Theme::border : Theme::panelRaised);
    painter.setPen(QPen(hasFocus() ? Theme::white(0.4) : Theme::border, 1));
    painter.drawPath(shape);

    double x = 9;
    QPainterPath swatch;
    swatch.addRoundedRect(QRectF(x, height() / 2.0 - 6, 12, 12), 3, 3);
    painter.fillPath(swatch, color_);
    x += 12 + 6;
    const QFont labelFont = Theme::font(12, QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(Theme::text);
    const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(text());
    // One pixel more than the measured width, which may be a fraction, so that rounding does not
    // cut the last letter. The next position is still counted from the measured width.
    painter.drawText(QRectF(x, 0, labelWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += labelWidth + 6;
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::textDim);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, share_);
}

// ---- texts

std::string SolverTreePanel::title(const SolverView& view) {
    // For a chance node the board is the one before the new card, so three cards mean the turn is
    // next and otherwise the river. A showdown with fewer than five cards is an all-in whose
    // remaining cards are still to come.
    switch (view.kind) {
    case SolverNode::Kind::action: return side(view.player) + " acts";
    case SolverNode::Kind::chance: return view.board.size() == 3 ? "The turn card comes" : "The river card comes";
    case SolverNode::Kind::fold: return side(view.player) + " folded";
    case SolverNode::Kind::showdown:
        return view.board.size() == 5 ? "Showdown" : "All-in: showdown after the last cards";
    }
    return {};
}

std::string SolverTreePanel::potLine(const SolverView& view, double stack) {
    // What a player still has is the stack at the start less that player's own commit: a stack of
    // 97.5 with commits of 3.3 and 0 gives 94.2 and 97.5.
    return "Pot " + BetSize::trim(view.pot) + " \u00b7 OOP has " + BetSize::trim(stack - view.commit[0]) +
           " \u00b7 IP has " + BetSize::trim(stack - view.commit[1]);
}

std::string SolverTreePanel::reachLine(double oopShare, double ipShare) {
    return "In the range here: OOP " + Fmt::pct(oopShare, 1) + " \u00b7 IP " + Fmt::pct(ipShare, 1);
}

// ---- the panel

SolverTreePanel::SolverTreePanel(SolverModel& model, QWidget* parent) : PanelBackground(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    pathScroll_ = new QScrollArea(this);
    pathScroll_->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still hold the scroll position, which scrollToCurrentCrumb() moves.
    pathScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pathScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pathContent = new QWidget;
    pathRow_ = new QHBoxLayout(pathContent);
    pathRow_->setContentsMargins(0, 0, 0, 0);
    pathRow_->setSpacing(4);
    // This stretch has to stay the last item, as it keeps the crumbs at the left; refreshPath()
    // inserts before it.
    pathRow_->addStretch(1);
    // The content is not resized by the scroll area, so its size comes from fitPath() alone.
    pathScroll_->setWidget(pathContent);
    Theme::clearBackground(pathScroll_);
    pathScroll_->setFixedHeight(QFontMetricsF(Theme::font(12, QFont::DemiBold)).height() + 8);
    column->addWidget(pathScroll_);

    hint_ = Theme::label({}, Theme::font(13), Theme::textDim, this);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The hint and the node's part both stretch over the rest of the column; refresh() shows one
    // of them at a time.
    column->addWidget(hint_, 1);

    node_ = new QWidget(this);
    auto* node = new TopColumn(10, node_);

    header_ = new QWidget(node_);
    auto* header = new QHBoxLayout(header_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    boardCards_ = new QHBoxLayout;
    boardCards_->setSpacing(8);
    header->addLayout(boardCards_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = Theme::label({}, Theme::font(14, QFont::DemiBold), Theme::text, header_);
    texts->addWidget(title_);
    pot_ = Theme::label({}, Theme::font(11), Theme::textDim, header_);
    texts->addWidget(pot_);
    reach_ = Theme::label({}, Theme::font(11), Theme::textDim, header_);
    reach_->setToolTip("The part of each player's start range that takes this line");
    texts->addWidget(reach_);
    header->addLayout(texts);
    header->addStretch(1);
    picker_ = new SegmentedPicker({"OOP", "IP"}, header_);
    picker_->setToolTip("The player whose hands the grid shows");
    picker_->setAccessibleName("Hands of");
    // The choice goes to the model only. The grid and the picker follow from the model's state,
    // which refreshHeader() reads back.
    connect(picker_, &SegmentedPicker::chosen, this, [this](int player) { model_.setShownPlayer(player); });
    header->addWidget(picker_, 0, Qt::AlignVCenter);
    node->addPart(header_);

    rare_ = Theme::label("Few hands reach this node. The solver spends little work on a rare node, so the strategy "
                         "here is less exact.",
                         Theme::font(11), Theme::orange, node_);
    rare_->setWordWrap(true);
    node->addPart(rare_);

    // Has no parent until the box on the next line adopts it.
    grid_ = new SolverGridView(model_);
    gridBox_ = new SquareBox(grid_, node_);
    node->addPart(gridBox_, true);

    footer_ = new QWidget(node_);
    footerColumn_ = new QVBoxLayout(footer_);
    footerColumn_->setContentsMargins(0, 0, 0, 0);
    footerColumn_->setSpacing(2);
    // The widget takes ownership of the effect; the pointer is kept so that refresh() can change
    // the opacity.
    footerFade_ = new QGraphicsOpacityEffect(footer_);
    footer_->setGraphicsEffect(footerFade_);
    node->addPart(footer_);
    column->addWidget(node_, 1);

    // One handler serves all these signals, so refresh() has to be cheap and harmless when little
    // or nothing has changed.
    watchSolver(model_, this, [this] { refresh(); }, &SolverModel::pathChanged, &SolverModel::crumbsChanged,
                &SolverModel::viewChanged, &SolverModel::viewPathChanged, &SolverModel::runningChanged,
                &SolverModel::solverChanged, &SolverModel::shownPlayerChanged, &SolverModel::startCombosChanged);
    // The first call fills the panel from the state the model already has, without waiting for a
    // signal.
    refresh();
}

bool SolverTreePanel::footerDimmed() const { return !footer_->isEnabled(); }

void SolverTreePanel::refresh() {
    // Comes before the test for a view, so that the path bar is right even while there is no
    // read-out to show.
    refreshPath();
    const auto& view = model_.view();
    hint_->setVisible(!view);
    node_->setVisible(view.has_value());
    if (!view) {
        hint_->setText(model_.running() ? "Building the tree\u2026"
                                        : "Set the pot, the stack and the bet sizes. Then click Solve.");
        return;
    }
    refreshHeader(*view);
    rare_->setVisible(model_.isRareNode());
    refreshFooter(*view);
    // Until the read-out catches up with the path, the buttons below carry the actions of another
    // node than the one the path has reached. They are disabled for that time, and dimmed to show
    // it.
    const bool current = model_.atPath();
    footer_->setEnabled(current);
    footerFade_->setOpacity(current ? 1.0 : 0.45);
}

void SolverTreePanel::refreshPath() {
    const auto& labels = model_.crumbs();
    // The current crumb is the one whose index equals the number of steps, "Start" being 0. There
    // may be more labels than steps: with the labels "Check" and "Bet 5" and a path of one step,
    // "Check" is current and the other two crumbs can be clicked.
    const int steps = static_cast<int>(model_.path().size());
    std::vector<QString> texts = {"Start"};
    for (const auto& l : labels) texts.push_back(q(l));
    // Rebuilt whenever a crumb or the current one changes.
    bool same = texts.size() == crumbs_.size();
    // Rows of different length are not compared, so crumbs_ is not read past its end.
    for (size_t i = 0; same && i < texts.size(); ++i)
        same = crumbs_[i]->text() == texts[i] && crumbs_[i]->isEnabled() == (static_cast<int>(i) != steps);
    if (!same) {
        for (auto* c : crumbs_) {
            // Taken out of the row at once, since the deletion waits for the event loop and the
            // new crumbs go in before that.
            pathRow_->removeWidget(c);
            discard(c);
        }
        for (auto* c : chevrons_) {
            pathRow_->removeWidget(c);
            discard(c);
        }
        crumbs_.clear();
        chevrons_.clear();
        QWidget* content = pathScroll_->widget();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) {
                auto* chevron = new Chevron(content);
                // The last place belongs to the stretch, so count() - 1 puts the new item right
                // before it.
                pathRow_->insertWidget(pathRow_->count() - 1, chevron);
                chevron->show();
                chevrons_.push_back(chevron);
            }
            auto* crumb = new Crumb(texts[i], static_cast<int>(i) == steps, content);
            const int index = static_cast<int>(i);
            // The index is the number of steps that remain after the click; 0 goes back to the
            // start.
            connect(crumb, &QAbstractButton::clicked, this, [this, index] { model_.back(index); });
            pathRow_->insertWidget(pathRow_->count() - 1, crumb);
            crumb->show();  // at once, so that the row's width counts it
            crumbs_.push_back(crumb);
        }
    }
    // Has to run before the scrolling below, which reads the crumbs' positions and the range of
    // the bar.
    if (!same) fitPath();
    // Scrolls only when the number of steps has changed, so a refresh for any other reason leaves
    // the bar where the user put it.
    if (steps != shownSteps_) {
        shownSteps_ = steps;
        scrollToCurrentCrumb();
    }
}

void SolverTreePanel::fitPath() {
    // The crumbs at their own widths, in a row at least as wide as the bar.
    QWidget* content = pathScroll_->widget();
    // Drops the cached size, so that the size hint read below counts the crumbs just inserted.
    pathRow_->invalidate();
    // (The bar's height is fixed; its viewport may not have its final size yet.)
    content->resize(std::max(content->sizeHint().width(), pathScroll_->viewport()->width()),
                    std::max(content->sizeHint().height(), pathScroll_->maximumHeight()));
    // Places the crumbs now, not at a later event, so that their geometry can be used as soon as
    // this returns.
    pathRow_->activate();
}

void SolverTreePanel::resizeEvent(QResizeEvent* event) {
    PanelBackground::resizeEvent(event);
    // The least width of the row is that of the viewport, which changes with the panel.
    fitPath();
}

void SolverTreePanel::scrollToCurrentCrumb() {
    // The crumb of the node shown comes into view at the trailing edge.
    const int steps = static_cast<int>(model_.path().size());
    // The path may be longer than the labels received so far; then the current step has no crumb
    // to scroll to.
    if (steps >= static_cast<int>(crumbs_.size())) return;
    QScrollBar* bar = pathScroll_->horizontalScrollBar();
    // right() is the last pixel inside the crumb, hence the + 1. A crumb ending at pixel 440 in a
    // viewport of 300 gives 141, which shows the pixels 141 to 440. A crumb ending at 120 gives
    // -179, which becomes 0: no scrolling.
    const int target = std::clamp(crumbs_[static_cast<size_t>(steps)]->geometry().right() -
                                      pathScroll_->viewport()->width() + 1,
                                  0, std::max(0, bar->maximum()));
    // No start value is set, so the slide begins at the bar's present position. The animation
    // deletes itself when it stops, or goes with the bar.
    auto* slide = new QPropertyAnimation(bar, "value", bar);
    slide->setDuration(150);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void SolverTreePanel::refreshHeader(const SolverView& view) {
    // The cards are made anew only for another board; the texts below are set at each refresh,
    // because the reach can change while the node stays the same.
    if (view.board != shownBoard_) {
        shownBoard_ = view.board;
        while (QLayoutItem* item = boardCards_->takeAt(0)) {
            discard(item->widget());
            // Separate from the widget: an item taken out of a layout belongs to the caller, and
            // deleting it does not delete the card.
            delete item;
        }
        for (int card : view.board) boardCards_->addWidget(new CardFace(card, 0.6, header_));
    }
    title_->setText(q(title(view)));
    const double stack = model_.solver() ? model_.solver()->spot().tree.stack : 0;
    pot_->setText(q(potLine(view, stack)));
    reach_->setText(q(reachLine(model_.reachShare(0), model_.reachShare(1))));
    picker_->setCurrent(model_.gridPlayer());
}

void SolverTreePanel::refreshFooter(const SolverView& view) {
    // The key holds what decides which widgets the footer needs: the kind of node, the board and
    // the labels of the actions. Cards 12, 30, 5 with "Check" and "Bet 5" give the number of the
    // kind followed by ",12,30,5|Check|Bet 5". The frequencies are left out on purpose, as they
    // change without a need for new buttons.
    std::string key = std::to_string(static_cast<int>(view.kind));
    for (int c : view.board) key.append(",").append(std::to_string(c));
    for (const auto& a : view.actions) key.append("|").append(a.label());
    std::vector<QString> shares;
    // An action without a frequency in the view counts as 0, so shares has one entry per action.
    for (size_t i = 0; i < view.actions.size(); ++i)
        shares.push_back(q(Fmt::pct(i < view.frequency.size() ? view.frequency[i] : 0, 1)));
    if (key == footerKey_) {
        // Same widgets, new numbers: the buttons stay alive, and with them the focus and a press
        // in progress. Another node with an equal key can use them too, since their handlers hold
        // an index and not a node.
        for (size_t i = 0; i < actions_.size() && i < shares.size(); ++i) actions_[i]->setShare(shares[i]);
        return;
    }
    footerKey_ = std::move(key);
    while (QLayoutItem* item = footerColumn_->takeAt(0)) {
        // The action buttons sit in a nested layout. They have to be taken out and discarded one
        // by one, because deleting the layout item removes the row but not its widgets, which are
        // children of the footer.
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                discard(child->widget());
                delete child;
            }
        }
        discard(item->widget());
        delete item;
    }
    // Cleared together with the widgets, so that the accessors do not hand out a button, picker or
    // label that is waiting for its deletion. The switch below sets the one that fits the kind of
    // node.
    actions_.clear();
    picker52_ = nullptr;
    end_ = nullptr;

    switch (view.kind) {
    case SolverNode::Kind::fold:
    case SolverNode::Kind::showdown:
        end_ = Theme::label("The hand ends here. Click a step of the path to go back.", Theme::font(12), Theme::textDim,
                            footer_);
        end_->setWordWrap(true);
        footerColumn_->addWidget(end_);
        break;
    case SolverNode::Kind::chance: {
        footerColumn_->addWidget(Theme::label("Pick the next card:", Theme::font(12), Theme::textDim, footer_));
        // The cards already on the board, which cannot come again, are handed to the picker as
        // used.
        const std::set<int> used(view.board.begin(), view.board.end());
        picker52_ = new CardPicker(used, std::nullopt, [this](std::optional<int> card) {
            // An empty choice makes no move.
            if (card) model_.go(SolverStep::card(*card));
        }, footer_);
        picker52_->layout()->setContentsMargins(0, 2, 0, 0);
        footerColumn_->addWidget(picker52_, 0, Qt::AlignLeft);
        break;
    }
    case SolverNode::Kind::action: {
        auto* flow = new FlowRow(6);
        // Read by the same index as the actions, so it needs a colour for each of them in their
        // order.
        const auto colors = ActionColors::of(view.actions);
        for (size_t i = 0; i < view.actions.size(); ++i) {
            auto* b = new SolverActionButton(colors[i], q(view.actions[i].label()), shares[i], footer_);
            // The position in view.actions is what identifies the action to the model, so the
            // buttons must not be sorted or filtered without keeping that index.
            const int index = static_cast<int>(i);
            connect(b, &QAbstractButton::clicked, this, [this, index] { model_.go(SolverStep::action(index)); });
            flow->addWidget(b);
            actions_.push_back(b);
        }
        footerColumn_->addLayout(flow);
        break;
    }
    }
}

}  // namespace brindmoor
