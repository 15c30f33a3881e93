/*
 * Pins the theme's colours, caption font, panel margin and tooltip look, together with the range
 * size text. Most checks read plain values, but the tooltip test shows a real widget and looks at
 * the pixels of its tip. Widgets and fonts need a running QApplication, which no test here creates
 * for itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include "app/theme/panel_background.hpp"
#include "app/theme/theme.hpp"
#include "app/views/range_size_text.hpp"
#include "view_fixture.hpp"

using namespace brindmoor;
using brindmoor::testing::windowWaitMs;

TEST(ThemeColours, SuitsAndPlayers) {
    EXPECT_EQ(Theme::suit(0), Theme::rgb(0.36, 0.78, 0.42));
    EXPECT_EQ(Theme::suit(1), Theme::rgb(0.36, 0.62, 0.98));
    EXPECT_EQ(Theme::suit(2), Theme::rgb(0.96, 0.36, 0.38));
    // Any suit number outside 0 to 2 falls back to the light grey, negative ones included.
    for (int other : {3, 7, -1}) EXPECT_EQ(Theme::suit(other), Theme::rgb(0.88, 0.88, 0.88)) << other;
    // Index 6 comes round to the first player's colour.
    EXPECT_EQ(Theme::player(6), Theme::players[0]);
    EXPECT_EQ(Theme::player(5), Theme::rgb(0.36, 0.66, 0.98));
    // QColor keeps alpha as a 16-bit integer, so the value read back is only close to 0.08.
    EXPECT_NEAR(Theme::border.alphaF(), 0.08, 1e-4);
    EXPECT_NEAR(Theme::faded(Theme::textDim, 0.5).alphaF(), 0.26, 1e-4);
}

TEST(ThemeCaption, UpperCaseSemiboldSpaced) {
    QLabel* caption = Theme::caption("Board hits");
    EXPECT_EQ(caption->text(), "BOARD HITS");
    EXPECT_EQ(caption->font().pixelSize(), 11);
    EXPECT_EQ(caption->font().weight(), QFont::DemiBold);
    // Qt keeps the spacing in 64ths of a pixel, so 0.8 comes back as about 0.797.
    EXPECT_NEAR(caption->font().letterSpacing(), 0.8, 0.02);
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), Theme::textDim);
    // The caption was made without a parent, so the test has to delete it.
    delete caption;
}

TEST(ThemePanel, KeepsItsContentInsideAFourteenPixelMargin) {
    PanelBackground panel;
    EXPECT_EQ(panel.contentsMargins(), QMargins(14, 14, 14, 14));
}

// Shares are of all 1,326 two-card combos: 34 / 1326 is 2.56%, shown as 2.6%. Weighted ranges can
// give a fractional count such as 12.5.
TEST(RangeSizeText, CountsAndShare) {
    EXPECT_EQ(rangeSizeText(0), "0 combos \u00B7 0.0%");
    EXPECT_EQ(rangeSizeText(6), "6 combos \u00B7 0.5%");
    EXPECT_EQ(rangeSizeText(34), "34 combos \u00B7 2.6%");
    EXPECT_EQ(rangeSizeText(12.5), "12.5 combos \u00B7 0.9%");
    EXPECT_EQ(rangeSizeText(1326), "1,326 combos \u00B7 100.0%");
}

TEST(ThemeTooltips, KeepTheDarkLookWhateverThePlatformsTooltipColours) {
    // What a platform theme does on a theme change: light tooltips.
    const QPalette before = QToolTip::palette();
    // The tooltip palette is shared by the whole program, so the old one is kept and put back at
    // the end for later tests.
    QPalette light = before;
    light.setColor(QPalette::ToolTipBase, Qt::white);
    light.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(light);

    QWidget widget;
    widget.setToolTip("Drag to paint hands.");
    widget.resize(200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, windowWaitMs));
    // Sending the help event directly opens the tip without waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), widget.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&widget, &help);
    QWidget* tip = nullptr;
    // The tip is a private Qt class, so it can only be found by its class name among the top-level
    // windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    const QImage image = tip->grab().toImage();
    const QColor fill = image.pixelColor(2, image.height() / 2);
    // Lightness runs from 0 to 255; the white base set above would give 255.
    EXPECT_LT(fill.lightness(), 80) << fill.name().toStdString();
    QToolTip::hideText();
    QToolTip::setPalette(before);
}
