/*
 * Checks how a slider with two handles turns pointer positions into a lower and an upper
 * percentage. The first tests call the step function directly: it takes the drag state, the
 * geometry, the current bounds, the press position and the present position, and returns whether a
 * drag begins and any new bounds. One drag state has to last from the press to the end of the
 * drag, and reported bounds go back in with the next event. The last test sends real mouse events
 * through the widget and its callbacks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QTest>

#include "app/views/band_slider.hpp"

using namespace brindmoor;
using Part = BandSlider::Part;

namespace {

// A slider 218 px wide with an 18 px thumb has a 200 px track: x(v) = 9 + 2 v.
constexpr double kWidth = 218;
// Half the thumb lies left of value 0, hence the 9; a handle at 40 is centred at 89 px.
double xOf(double v) { return 9 + 2 * v; }

struct Press {
    const char* name;
    double from, to;     // bounds when the press lands
    double pressX;       // where the press lands (x)
    Part part;           // what the drag takes
    bool changes;        // whether the press alone reports new bounds
    // Read only where changes is true; the zeros in the other rows are never compared.
    double newFrom, newTo;
};

}  // namespace

TEST(BandSliderDrag, FirstEventPicksWhatTheDragMoves) {
    // Off a handle's centre, the bound jumps to the pointer: 11 px right of 40 is x = 100, and
    // (100 - 9) / 2 gives 45.5. With both handles on one value, the side of the press decides, so
    // the bounds cannot cross.
    const Press cases[] = {
        {"on the upper handle's centre", 20, 40, xOf(40), Part::to, false, 0, 0},
        {"on the lower handle's centre", 20, 40, xOf(20), Part::from, false, 0, 0},
        {"11 px right of the upper handle", 20, 40, xOf(40) + 11, Part::to, true, 20, 45.5},
        {"12 px right of the upper handle jumps the nearer bound", 20, 40, xOf(40) + 12, Part::to, true, 20, 46},
        {"inside the band away from the handles", 20, 40, xOf(30), Part::band, false, 0, 0},
        {"on the track right of the band", 20, 40, xOf(60), Part::to, true, 20, 60},
        {"on the track left of the band", 20, 40, xOf(5), Part::from, true, 5, 40},
        {"equal distances by value go to the upper bound", 40, 40, xOf(60), Part::to, true, 40, 60},
        {"handles together, at them", 20, 20, xOf(20), Part::to, false, 0, 0},
        {"handles together, just right of them", 20, 20, xOf(20) + 1, Part::to, true, 20, 20.5},
        {"handles together, just left of them", 20, 20, xOf(20) - 1, Part::from, true, 19.5, 20},
        {"left of the track clamps to 0", 20, 40, -50, Part::from, true, 0, 40},
        {"right of the track clamps to 100", 20, 40, kWidth + 50, Part::to, true, 20, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandSlider::Drag drag;
        const auto out = BandSlider::step(drag, {kWidth, 18}, c.from, c.to, c.pressX, c.pressX);
        EXPECT_TRUE(out.begin);
        // Stops here on an empty part, since the next line dereferences it.
        ASSERT_TRUE(drag.part);
        EXPECT_EQ(*drag.part, c.part);
        ASSERT_EQ(out.bounds.has_value(), c.changes);
        if (c.changes) {
            EXPECT_DOUBLE_EQ(out.bounds->first, c.newFrom);
            EXPECT_DOUBLE_EQ(out.bounds->second, c.newTo);
        }
    }
}

TEST(BandSliderDrag, DragsFollowTheRules) {
    struct Case {
        const char* name;
        double from, to;
        std::vector<double> values;  // pointer positions as percent values
        double endFrom, endTo;
        Part endPart;
    };
    // A handle that crosses the other leaves its bound there and goes on as the other part: from
    // 20 to 40, the lower handle dragged to 55 gives 40 to 55, then 60 gives 40 to 60. The band
    // keeps the pointer's offset: grabbed at 30 and moved to 41, it shifts by 11 to 31 and 51. In
    // the last row 15.2 rounds to 15, 15.3 to 15.5 and 15.8 to 16.
    const Case cases[] = {
        {"band moves with the pointer", 20, 40, {30, 35, 41}, 31, 51, Part::band},
        {"band stops at 100 keeping its width", 20, 40, {30, 90, 100}, 80, 100, Part::band},
        {"band stops at 0 keeping its width", 20, 40, {30, 10, 0}, 0, 20, Part::band},
        {"lower handle dragged past the upper one carries on as the upper", 20, 40, {20, 55, 60}, 40, 60, Part::to},
        {"upper handle dragged below the lower one carries on as the lower", 20, 40, {40, 10, 5}, 5, 20, Part::from},
        {"steps of one half", 0, 15, {15, 15.2, 15.3, 15.8}, 0, 16, Part::to},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller feeds every reported pair back, as the range panel does.
        double from = c.from, to = c.to;
        int begins = 0;
        BandSlider::Drag drag;
        // Stays at the press point for the whole drag, while the current position changes with
        // each event.
        const double startX = xOf(c.values.front());
        for (double v : c.values) {
            const auto out = BandSlider::step(drag, {kWidth, 18}, from, to, startX, xOf(v));
            begins += out.begin;
            if (out.bounds) {
                EXPECT_LE(out.bounds->first, out.bounds->second);
                from = out.bounds->first;
                to = out.bounds->second;
            }
        }
        EXPECT_EQ(begins, 1);
        EXPECT_DOUBLE_EQ(from, c.endFrom);
        EXPECT_DOUBLE_EQ(to, c.endTo);
        EXPECT_EQ(*drag.part, c.endPart);
    }
}

TEST(BandSliderDrag, PointerValuesAreHalfStepsWithinTheTrack) {
    const BandSlider::Geometry g{kWidth, 18};
    // The sweep starts and ends 20 px outside the slider, to cover the clamping at both ends.
    // Halves are exact in binary, so the rounding check needs no tolerance.
    for (double x = -20; x <= kWidth + 20; x += 0.37) {
        const double v = g.value(x);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 100);
        EXPECT_EQ(v * 2, std::round(v * 2)) << x;
    }
    EXPECT_EQ(g.value(std::nan("")), 0);
    // A slider narrower than its thumb keeps a track of 1 px.
    const BandSlider::Geometry narrow{10, 18};
    EXPECT_EQ(narrow.track(), 1);
    // The track starts at half the thumb, 9 px, so 9.5 is halfway along its single pixel.
    EXPECT_EQ(narrow.value(9.5), 50);
}

TEST(BandSliderText, WholeValuesHaveNoDecimals) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {15, "15"}, {12.5, "12.5"}, {99.5, "99.5"}, {100, "100"}, {7.5, "7.5"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(BandSlider::text(v), text) << v;
    EXPECT_EQ(BandSlider::accessibleValue(0, 15), "0 to 15 percent");
    EXPECT_EQ(BandSlider::accessibleValue(0, 15.5), "0 to 15.5 percent");
}

TEST(BandSliderText, AdjustMovesOnlyTheUpperBound) {
    struct Case {
        double from, to;
        bool up;
        double newTo;
    };
    // The third row cannot go below its lower bound of 20, nor the fourth above 100.
    const Case cases[] = {{0, 15, true, 15.5}, {0, 15, false, 14.5}, {20, 20, false, 20}, {10, 100, true, 100}};
    for (const auto& c : cases) {
        const auto [f, t] = BandSlider::adjusted(c.from, c.to, c.up);
        EXPECT_EQ(f, c.from);
        EXPECT_EQ(t, c.newTo);
    }
}

TEST(BandSliderWidget, PressOnAHandleBeginsWithoutChangingAndDragsReportBounds) {
    BandSlider slider;
    slider.resize(static_cast<int>(kWidth), BandSlider::sliderHeight);
    slider.setBounds(20, 40);
    int begins = 0;
    std::vector<std::pair<double, double>> changes;
    slider.onBegin([&] { ++begins; });
    slider.onChange([&](double f, double t) {
        changes.emplace_back(f, t);
        // Feeds the pair back as an owner would; the count of one change below also shows that
        // this does not report again.
        slider.setBounds(f, t);
    });
    const int y = BandSlider::sliderHeight / 2;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(static_cast<int>(xOf(40)), y));
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(changes.empty());
    QTest::mouseMove(&slider, QPoint(static_cast<int>(xOf(50)), y));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(static_cast<int>(xOf(50)), y));
    // The release lands where the move ended, so it adds no second report.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(20.0, 50.0));
    EXPECT_FALSE(slider.drag().part.has_value());

    // A step without the pointer also announces a begin before its change.
    slider.increment();
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(changes.back(), std::make_pair(20.0, 50.5));
}
