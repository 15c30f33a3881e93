// The pure parts of the solver window's views: the wrapping of the action buttons,
// the strategy grid's bars drawn to an image, and the texts of the panels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QImage>
#include <QPainter>

#include "app/solverwindow/flow_row.hpp"
#include "app/solverwindow/solver_grid_view.hpp"
#include "app/solverwindow/solver_hand_row.hpp"
#include "app/solverwindow/solver_hands_panel.hpp"
#include "app/solverwindow/solver_setup_panel.hpp"
#include "app/solverwindow/solver_tree_panel.hpp"
#include "app/theme/theme.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();

}  // namespace

TEST(FlowRow, Wrapping) {
    EXPECT_EQ(FlowRow::wrap({}, 100, 6).size, QSizeF(0, 0));

    // No width: one row of every child and the gaps between them.
    auto p = FlowRow::wrap({{40, 20}, {30, 28}, {50, 20}}, unlimited, 6);
    EXPECT_EQ(p.size, QSizeF(40 + 6 + 30 + 6 + 50, 28));
    EXPECT_EQ(p.origins, (std::vector<QPointF>{{0, 0}, {46, 0}, {82, 0}}));

    // A child ending exactly at the width stays; the next wraps below the tallest.
    p = FlowRow::wrap({{40, 20}, {30, 28}, {50, 20}}, 76, 6);
    EXPECT_EQ(p.origins, (std::vector<QPointF>{{0, 0}, {46, 0}, {0, 34}}));
    EXPECT_EQ(p.size, QSizeF(76, 54));

    // An oversize child gets a row of its own at full size, also as the first.
    p = FlowRow::wrap({{120, 20}, {30, 20}, {130, 20}}, 100, 6);
    EXPECT_EQ(p.origins, (std::vector<QPointF>{{0, 0}, {0, 26}, {0, 52}}));
    EXPECT_EQ(p.size, QSizeF(130, 72));

    // No width at all: the first child of each row never wraps, every other does.
    p = FlowRow::wrap({{10, 10}, {10, 10}}, 0, 6);
    EXPECT_EQ(p.origins, (std::vector<QPointF>{{0, 0}, {0, 16}}));
}

TEST(FlowRow, LaysOutWidgetsByItsWrapping) {
    QWidget box;
    auto* flow = new FlowRow(6, &box);
    std::vector<QWidget*> children;
    for (int w : {60, 60, 60, 60, 60}) {
        auto* c = new QWidget(&box);
        c->setFixedSize(w, 24);
        flow->addWidget(c);
        children.push_back(c);
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(200), 24 + 6 + 24);
    EXPECT_EQ(flow->sizeHint(), QSize(5 * 60 + 4 * 6, 24));
    flow->setGeometry(QRect(0, 0, 200, 54));
    EXPECT_EQ(children[2]->geometry(), QRect(132, 0, 60, 24));
    EXPECT_EQ(children[3]->geometry(), QRect(0, 30, 60, 24));
}

// ---- the grid drawn to an image

namespace {

constexpr double cell = 40;  // 13 cells of 40 px: each cell's rectangle is 38 px inset by 1

QImage draw(const SolverGridView::Picture& picture) {
    QImage image(static_cast<int>(13 * cell), static_cast<int>(13 * cell), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    SolverGridView::paint(painter, 13 * cell, picture);
    return image;
}

// The colour at a point of the cell's rectangle, from its top-left corner.
QColor at(const QImage& image, int c, double x, double y) {
    const double left = Grid::column(c) * cell + 1, top = Grid::row(c) * cell + 1;
    return image.pixelColor(static_cast<int>(left + x), static_cast<int>(top + y));
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// An opaque colour over the cell's empty colour.
QColor over(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + under.blueF() * (1 - a)));
}

}  // namespace

TEST(SolverGridView, BarsRiseWithTheWeight) {
    SolverGridView::Picture p;
    p.player = Theme::rgb(0.2, 0.78, 0.7);
    const int low = Grid::offsuitCell(5, 2), two = Grid::offsuitCell(6, 2), full = Grid::offsuitCell(7, 2);
    p.cells[static_cast<size_t>(low)].weight = 0.005;
    p.cells[static_cast<size_t>(two)].weight = 0.01;
    p.cells[static_cast<size_t>(full)].weight = 1;
    const QImage image = draw(p);
    const QColor bar = over(Theme::faded(p.player, 0.85), Theme::cellOffsuit);

    // 0.005: no bar at all.
    EXPECT_TRUE(near(at(image, low, 19, 37.5), Theme::cellOffsuit));
    // 0.01: a bar of 2 px (0.38 px would be too thin to see).
    EXPECT_TRUE(near(at(image, two, 19, 37.5), bar));
    EXPECT_TRUE(near(at(image, two, 19, 36.5), bar));
    EXPECT_TRUE(near(at(image, two, 19, 35.5), Theme::cellOffsuit));
    // 1: as high as the cell.
    EXPECT_TRUE(near(at(image, full, 19, 1.5), bar));
    EXPECT_TRUE(near(at(image, full, 4, 19), bar));
}

TEST(SolverGridView, BarsSplitIntoTheActionsOfTheActingPlayer) {
    SolverGridView::Picture p;
    p.acting = true;
    p.player = Theme::players[0];
    p.colors = {Theme::rgb(1, 0, 0), Theme::rgb(0, 0, 1)};
    const int split = Grid::offsuitCell(5, 2), sliver = Grid::offsuitCell(6, 2), counts = Grid::offsuitCell(7, 2);
    p.cells[static_cast<size_t>(split)] = {1, {0.6, 0.4}, {}};
    p.cells[static_cast<size_t>(sliver)] = {1, {0.9996, 0.0004}, {}};
    p.cells[static_cast<size_t>(counts)] = {1, {1}, {}};  // the counts differ: the player colour
    const QImage image = draw(p);
    // 0.6 of 38 px is 22.8: red up to there, blue after (over red's extra half pixel).
    // (Sampled below the hand's name.)
    EXPECT_TRUE(near(at(image, split, 10, 33), p.colors[0]));
    EXPECT_TRUE(near(at(image, split, 21.5, 33), p.colors[0]));
    EXPECT_TRUE(near(at(image, split, 24, 33), p.colors[1]));
    EXPECT_TRUE(near(at(image, split, 36, 33), p.colors[1]));
    // A share of 0.0004 leaves no sliver: the first action reaches the cell's edge.
    for (double x = 30; x < 37.5; x += 1) EXPECT_TRUE(near(at(image, sliver, x, 33), p.colors[0])) << x;
    EXPECT_TRUE(near(at(image, counts, 19, 33), over(Theme::faded(p.player, 0.85), Theme::cellOffsuit)));
}

TEST(SolverGridView, LabelsAndSelection) {
    SolverGridView::Picture p;
    p.player = Theme::players[1];
    p.cells[0].weight = 1;
    p.selected = 0;
    const QImage image = draw(p);
    // The white outline of the selected cell.
    EXPECT_GT(at(image, 0, 19, 0.5).lightness(), 200);
    EXPECT_LT(at(image, 1, 19, 0.5).lightness(), 100);
}

// ---- texts

TEST(SolverTreePanel, HeaderTexts) {
    SolverView v;
    v.kind = SolverNode::Kind::action;
    v.player = 1;
    v.board = {0, 4, 8};
    v.pot = 8.8;
    v.commit = {3.3, 0};
    EXPECT_EQ(SolverTreePanel::title(v), "IP acts");
    EXPECT_EQ(SolverTreePanel::potLine(v, 97.5), "Pot 8.8 \u00b7 OOP has 94.2 \u00b7 IP has 97.5");
    EXPECT_EQ(SolverTreePanel::reachLine(1, 0.425), "In the range here: OOP 100.0% \u00b7 IP 42.5%");

    v.kind = SolverNode::Kind::chance;
    EXPECT_EQ(SolverTreePanel::title(v), "The turn card comes");
    v.board.push_back(12);
    EXPECT_EQ(SolverTreePanel::title(v), "The river card comes");
    v.kind = SolverNode::Kind::fold;
    v.player = 0;
    EXPECT_EQ(SolverTreePanel::title(v), "OOP folded");
    v.kind = SolverNode::Kind::showdown;
    EXPECT_EQ(SolverTreePanel::title(v), "All-in: showdown after the last cards");
    v.board.push_back(16);
    EXPECT_EQ(SolverTreePanel::title(v), "Showdown");
}

TEST(SolverHandRow, Texts) {
    EXPECT_EQ(SolverHandRow::evText(-0.001), "0.00");
    EXPECT_EQ(SolverHandRow::evText(std::nullopt), "\u2013");
    EXPECT_EQ(SolverHandRow::evText(2.105), "2.10");
    EXPECT_EQ(SolverHandRow::evText(-1.5), "-1.50");
    const std::vector<std::string> labels = {"Check", "Bet 2.5"};
    EXPECT_EQ(SolverHandRow::barHelp(labels, {0.4, 0.6}), "Check 40% \u00b7 Bet 2.5 60%");
    EXPECT_EQ(SolverHandRow::barHelp(labels, {}), "");
    EXPECT_EQ(SolverHandRow::actionLine(labels, {0.4, 0.6}, {1.25, 2.1}),
              "Check 40% (EV 1.25) \u00b7 Bet 2.5 60% (EV 2.10)");
    EXPECT_EQ(SolverHandRow::actionLine(labels, {0.4, 0.6, 0}, {std::nullopt, 2.1}),
              "Check 40% \u00b7 Bet 2.5 60% (EV 2.10) \u00b7 0%");
}

TEST(SolverHandsPanel, RowsAndHelp) {
    EXPECT_FALSE(SolverHandsPanel::hasRow(4, 0.004 / 4));
    EXPECT_TRUE(SolverHandsPanel::hasRow(4, 0.005 / 4));
    EXPECT_FALSE(SolverHandsPanel::hasRow(6, std::nan("")));
    EXPECT_EQ(SolverHandsPanel::sendHelp(std::string("Player 2")),
              "Player 2 gets the hands that reach this node. Undo in the main window brings the old range back.");
    EXPECT_EQ(SolverHandsPanel::sendHelp(std::nullopt), "The player of this solve is not in the main window now.");
}

TEST(SolverSetupPanel, StopTexts) {
    EXPECT_EQ(SolverSetupPanel::stopText("target"), "Done: the accuracy is reached.");
    EXPECT_EQ(SolverSetupPanel::stopText("stopped"), "Stopped. Click More to continue.");
    EXPECT_EQ(SolverSetupPanel::stopText("limit"), "Stopped at 2,000 iterations.");
    EXPECT_EQ(SolverSetupPanel::stopText(""), "");
    EXPECT_EQ(SolverSetupPanel::stopText("time"), "");
}

