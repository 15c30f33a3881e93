/*
 * Drives two controls by setters and simulated mouse clicks, then checks what they report and
 * show: the picker through its signal and checked segments, the row through its callback and
 * texts.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include "app/views/hit_row.hpp"
#include "app/views/segmented_picker.hpp"

using namespace brindmoor;

TEST(SegmentedPickerControl, ReportsEveryClickAlsoOnTheChosenSegment) {
    SegmentedPicker picker({"100%", "75%", "50%", "25%"});
    picker.show();
    QSignalSpy spy(&picker, &SegmentedPicker::chosen);
    picker.setCurrent(1);
    // The spy is already attached when setCurrent runs, so this proves that a choice made from
    // code emits nothing.
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    QTest::mouseClick(picker.segment(1), Qt::LeftButton);
    QTest::mouseClick(picker.segment(3), Qt::LeftButton);
    // Stops the test on a wrong count, since the reads of spy[0] to spy[2] need three entries.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[1][0].toInt(), 1);
    EXPECT_EQ(spy[2][0].toInt(), 3);
    EXPECT_EQ(picker.current(), 3);
    EXPECT_TRUE(picker.segment(3)->isChecked());
    EXPECT_FALSE(picker.segment(1)->isChecked());
}

TEST(HitRowView, FiguresAndTick) {
    std::vector<bool> ticks;
    HitRow row("Top pair", [&](bool on) { ticks.push_back(on); });
    row.resize(340, HitRow::rowHeight);
    row.show();
    struct Case {
        double weight, fraction;
        const char* percent;
        const char* count;
    };
    // The percentage comes from the fraction alone, to one decimal (0.4253 gives 42.5%); the count
    // comes from the weight, with thousands grouped and no trailing ".0".
    const Case cases[] = {{12, 0.4253, "42.5%", "12"}, {1.5, 1, "100.0%", "1.5"}, {1326, 0.05, "5.0%", "1,326"}};
    for (const auto& c : cases) {
        row.set(c.weight, c.fraction, Qt::red, false);
        EXPECT_EQ(row.percentText(), c.percent);
        EXPECT_EQ(row.countText(), c.count);
    }
    // Without a point, mouseClick would hit the widget's centre; this aims near its left edge.
    const QPoint box(8, row.checkBox()->height() / 2);
    QTest::mouseClick(row.checkBox(), Qt::LeftButton, {}, box);
    QTest::mouseClick(row.checkBox(), Qt::LeftButton, {}, box);
    // The loop's last set left the box unticked, so the clicks report true, then false.
    EXPECT_EQ(ticks, (std::vector<bool>{true, false}));
    row.set(1, 0.5, Qt::red, true);
    EXPECT_TRUE(row.checkBox()->isChecked());
}
