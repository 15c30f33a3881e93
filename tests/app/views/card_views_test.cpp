/*
 * Checks the card widgets by what they paint, where they place their buttons and what they report.
 * Cards are numbers from 0 to 51, four to a rank from deuce to ace, with clubs first and spades
 * last within a rank. The picker hands each choice to a callback, an empty optional meaning
 * removal, and the slot shows its state through its size and tooltip.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>

#include "app/theme/card_face.hpp"
#include "app/theme/card_picker.hpp"
#include "app/theme/theme.hpp"
#include "app/views/card_slot.hpp"

using namespace brindmoor;

namespace {

// Whether the painted widget holds a pixel close to the colour.
bool shows(QWidget& widget, const QColor& color) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The tolerance on each channel allows for small differences in the painted colour;
            // one matching pixel is enough.
            if (std::abs(c.red() - color.red()) < 12 && std::abs(c.green() - color.green()) < 12 &&
                std::abs(c.blue() - color.blue()) < 12)
                return true;
        }
    return false;
}

}  // namespace

TEST(CardFaceView, DrawsRankOverSuitInTheSuitColour) {
    EXPECT_EQ(CardFace::rankText(51), "A");
    EXPECT_EQ(CardFace::suitText(51), QString::fromUtf8("\u2660"));
    EXPECT_EQ(CardFace::rankText(0), "2");
    EXPECT_EQ(CardFace::suitText(0), QString::fromUtf8("\u2663"));

    CardFace clubs(0, 1);
    CardFace spades(51, 1);
    EXPECT_TRUE(shows(clubs, Theme::suit(0)));
    // Guards the check itself: a colour found on every face would prove nothing about the suit.
    EXPECT_FALSE(shows(spades, Theme::suit(0)));
    EXPECT_TRUE(shows(spades, Theme::suit(3)));
}

TEST(CardFaceView, ScalesEveryLength) {
    // At scale 1 a face is 40 by 54 with a radius of 6, so 0.72 gives 28.8, 38.88 and 4.32.
    const QSizeF s = CardFace::faceSize(0.72);
    EXPECT_DOUBLE_EQ(s.width(), 28.8);
    EXPECT_DOUBLE_EQ(s.height(), 38.88);
    EXPECT_DOUBLE_EQ(CardFace::radius(0.72), 4.32);
    CardFace half(12, 0.5);
    EXPECT_EQ(half.QWidget::size(), QSize(20, 27));
}

TEST(CardPickerView, RowsRunFromSpadesToClubsAcesFirst) {
    CardPicker picker({}, std::nullopt, [](std::optional<int>) {});
    // The picker is never shown here, so it is sized before the button positions are read.
    picker.adjustSize();
    auto pos = [&](int card) { return picker.cardButton(card)->geometry().center(); };
    // Top row: the spades from the ace (51) down to the deuce (3); bottom row: the clubs.
    EXPECT_LT(pos(51).x(), pos(47).x());
    EXPECT_LT(pos(7).x(), pos(3).x());
    EXPECT_EQ(pos(51).y(), pos(3).y());
    EXPECT_LT(pos(51).y(), pos(50).y());
    EXPECT_LT(pos(50).y(), pos(49).y());
    EXPECT_LT(pos(49).y(), pos(48).y());
    EXPECT_EQ(pos(48).y(), pos(0).y());
    EXPECT_EQ(picker.cardButton(51)->accessibleName(), "As");
    // With no current card there is nothing to remove, so the button does not exist.
    EXPECT_EQ(picker.removeButton(), nullptr);
}

TEST(CardPickerView, UsedCardsAreDisabledExceptTheSlotsOwn) {
    std::vector<std::optional<int>> picks;
    // Card 10 is both in the used list and the slot's own, and being the slot's own wins.
    CardPicker picker({51, 10, 20}, 10, [&](std::optional<int> c) { picks.push_back(c); });
    picker.show();
    EXPECT_FALSE(picker.cardButton(51)->isEnabled());
    EXPECT_FALSE(picker.cardButton(20)->isEnabled());
    EXPECT_TRUE(picker.cardButton(10)->isEnabled());
    EXPECT_TRUE(picker.cardButton(11)->isEnabled());

    // A click on a disabled button must not reach the callback.
    QTest::mouseClick(picker.cardButton(51), Qt::LeftButton);
    EXPECT_TRUE(picks.empty());
    QTest::mouseClick(picker.cardButton(10), Qt::LeftButton);
    QTest::mouseClick(picker.cardButton(11), Qt::LeftButton);
    ASSERT_NE(picker.removeButton(), nullptr);
    QTest::mouseClick(picker.removeButton(), Qt::LeftButton);
    // Choosing the slot's own card again is still reported, and removal arrives last as an empty
    // optional.
    EXPECT_EQ(picks, (std::vector<std::optional<int>>{10, 11, std::nullopt}));
}

TEST(CardSlotView, SizeGapAndHelp) {
    CardSlot flop(std::nullopt, true, true);
    CardSlot river(44, false, false);
    // The third argument adds a 6 px gap to the 40 px width and leaves the height alone.
    EXPECT_EQ(flop.size(), QSize(46, 54));
    EXPECT_EQ(river.size(), QSize(40, 54));
    EXPECT_EQ(flop.toolTip(), "Choose a card");
    EXPECT_EQ(river.toolTip(), "Fill the slots from the left");
    // Setting the same card again with the flag on changes only the help; the card stays.
    river.set(44, true);
    EXPECT_EQ(river.toolTip(), "Choose a card");
    EXPECT_EQ(river.card(), 44);
}
