/*
 * Turns presses, drags and accessibility actions into proposed pairs of percent bounds, and paints
 * the band with its two handles. The mouse handlers feed dragTo(), which gives the drag state and
 * current bounds to the pure step() and passes the outcome to the callbacks. A drag never writes
 * from_ and to_ itself: the caller must answer with setBounds(), or the handles stay put and the
 * next move is judged from the old bounds.
 */
#include "app/views/band_slider.hpp"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme.hpp"
#include "core/fmt.hpp"

namespace brindmoor {

double BandSlider::Geometry::value(double x) const {
    // The inverse of x(), with doubling and halving around the rounding to get steps of 0.5. With
    // width 218 and thumb 18 the track is 200, so x = 40.4 gives 15.7 percent, doubled 31.4,
    // rounded 31, halved 15.5.
    double v = Fmt::roundHalfAway((x - thumb / 2) / track() * 100 * 2) / 2;
    if (!(v >= 0)) v = 0;  // also a value that is not a number
    return std::min(v, 100.0);
}

BandSlider::Outcome BandSlider::step(Drag& drag, const Geometry& g, double from, double to, double startX,
                                     double x) {
    Outcome out;
    const double v = g.value(x);
    // An empty part marks the first event of a drag. The part chosen here is kept for later
    // events, except when one handle crosses the other.
    if (!drag.part) {
        out.begin = true;
        const double dTo = std::fabs(startX - g.x(to));
        const double dFrom = std::fabs(startX - g.x(from));
        // The reach is measured in pixels from the press, not in percent: a thumb of 18 is caught
        // up to 11 px from its centre.
        if (std::min(dTo, dFrom) <= g.thumb / 2 + 2) {
            // Distances tie when both handles share a value. With both at 15, a press at 16 takes
            // the upper and one at 14 the lower, so the band opens towards the pointer.
            drag.part = (dTo < dFrom || (dTo == dFrom && v >= from)) ? Part::to : Part::from;
        } else if (from < v && v < to) {
            drag.part = Part::band;
            drag.startValue = v;
            drag.startFrom = from;
            drag.startTo = to;
        } else {
            // With a band of 0 to 15 a press at 60 picks the upper bound, which the switch below
            // moves to 60 in the same event.
            drag.part = std::fabs(v - to) <= std::fabs(v - from) ? Part::to : Part::from;
        }
    }
    double newFrom = from, newTo = to;
    switch (*drag.part) {
    case Part::from:
        // The handles swap roles so that the pair stays ordered: with 10 to 20 and the pointer at
        // 25, the result is 20 to 25 and the drag goes on with the upper handle.
        if (v > to) {
            drag.part = Part::to;
            newFrom = to;
            newTo = v;
        } else {
            newFrom = v;
        }
        break;
    case Part::to:
        if (v < from) {
            drag.part = Part::from;
            newFrom = v;
            newTo = from;
        } else {
            newTo = v;
        }
        break;
    case Part::band: {
        // The shift is limited at both ends before it is applied, which keeps the width. A band of
        // 10 to 25 pressed at 15 and pulled to 2 asks for -13, gets -10 and becomes 0 to 15.
        // Counting from the start values means that overshooting an end and coming back adds no
        // drift.
        const double d = std::min(std::max(v - drag.startValue, -drag.startFrom), 100 - drag.startTo);
        newFrom = drag.startFrom + d;
        newTo = drag.startTo + d;
        break;
    }
    }
    // Bounds are reported only when they differ, so a press that moves nothing yields a begin
    // alone.
    if (newFrom != from || newTo != to) out.bounds = std::make_pair(newFrom, newTo);
    return out;
}

std::pair<double, double> BandSlider::adjusted(double from, double to, bool increment) {
    double t = increment ? to + 0.5 : to - 0.5;
    // With both bounds at 15 a decrement asks for 14.5 and is held at 15.
    if (t < from) t = from;
    return {from, std::min(t, 100.0)};
}

std::string BandSlider::text(double value) {
    const double whole = Fmt::roundHalfAway(value);
    // Replacing a zero by 0.0 drops the sign of a negative zero, which could otherwise print as
    // "-0".
    if (whole == value) return Fmt::fixed(whole == 0 ? 0.0 : whole, 0);
    return Fmt::fixed(value, 1);
}

std::string BandSlider::accessibleValue(double from, double to) {
    return text(from) + " to " + text(to) + " percent";
}

namespace {

// The slider as one accessibility element: a label, a value text and the
// increase and decrease actions.
class BandSliderAccessible : public QAccessibleWidget {
public:
    explicit BandSliderAccessible(BandSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override {
        // The cast holds because the factory below makes this interface for a BandSlider only.
        auto* slider = static_cast<BandSlider*>(widget());
        if (t == QAccessible::Name) return QStringLiteral("Strength band");
        if (t == QAccessible::Value)
            return QString::fromStdString(BandSlider::accessibleValue(slider->from(), slider->to()));
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }

    void doAction(const QString& name) override {
        auto* slider = static_cast<BandSlider*>(widget());
        if (name == QAccessibleActionInterface::increaseAction()) slider->increment();
        if (name == QAccessibleActionInterface::decreaseAction()) slider->decrement();
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    // BandSlider declares no Q_OBJECT, so dynamic_cast is what can recognise it. A null result
    // tells Qt that this factory does not handle the object.
    if (auto* slider = dynamic_cast<BandSlider*>(object)) return new BandSliderAccessible(slider);
    return nullptr;
}

}  // namespace

BandSlider::BandSlider(QWidget* parent) : QWidget(parent), color_(Theme::players[0]) {
    // A local static is initialised once, so the first slider installs the factory and later ones
    // do not add it again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    setFixedHeight(sliderHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Strength band"));
}

QSize BandSlider::sizeHint() const { return {200, sliderHeight}; }
QSize BandSlider::minimumSizeHint() const { return {60, sliderHeight}; }

void BandSlider::setBounds(double from, double to) {
    // Returning early on equal bounds avoids a needless repaint and accessibility event. No
    // callback is called from here, so a caller may use this inside onChange without a loop.
    if (from == from_ && to == to_) return;
    from_ = from;
    to_ = to;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, QString::fromStdString(accessibleValue(from, to)));
        QAccessible::updateAccessibility(&event);
    }
}

void BandSlider::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void BandSlider::setThumb(double thumb) {
    thumb_ = thumb;
    update();
}

void BandSlider::adjust(bool increment) {
    if (onBegin_) onBegin_();
    // The bounds are read after onBegin, so a change the callback makes through setBounds() is
    // taken into account.
    const auto [f, t] = adjusted(from_, to_, increment);
    if (onChange_) onChange_(f, t);
}

void BandSlider::dragTo(double x) {
    const Outcome out = step(drag_, geometry(), from_, to_, startX_, x);
    if (out.begin && onBegin_) onBegin_();
    if (out.bounds && onChange_) onChange_(out.bounds->first, out.bounds->second);
}

void BandSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    // The part must be cleared before dragTo(), so that step() treats the press as a new drag; the
    // press alone can already move a bound.
    drag_.part.reset();
    startX_ = event->position().x();
    dragTo(startX_);
}

void BandSlider::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) dragTo(event->position().x());
}

void BandSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the drag under way.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    drag_.part.reset();
}

void BandSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry();
    const double mid = sliderHeight / 2.0;
    auto capsule = [&](double x, double w, double h, const QColor& c) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, mid - h / 2, w, h), h / 2, h / 2);
        painter.fillPath(path, c);
    };
    capsule(g.thumb / 2, g.track(), 4, Theme::panelRaised);
    // The width is held at 0 or more in case the caller sets a lower bound above the upper.
    capsule(g.x(from_), std::max(g.x(to_) - g.x(from_), 0.0), 6, color_);
    // The upper handle is painted last and lies on top where the two overlap.
    for (double v : {from_, to_}) {
        // The circle is inset by 1 px, half of its 2 px pen, so the ring's outer edge is exactly
        // one thumb wide.
        const QRectF knob(g.x(v) - g.thumb / 2 + 1, mid - g.thumb / 2 + 1, g.thumb - 2, g.thumb - 2);
        painter.setPen(QPen(color_, 2));
        painter.setBrush(Theme::rgb(0.92, 0.92, 0.92));
        painter.drawEllipse(knob);
    }
}

}  // namespace brindmoor
