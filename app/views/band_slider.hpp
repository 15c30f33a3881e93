#pragma once
// The two-handle slider of the strength band, 0 to 100 percent in steps of 0.5.
// The caller owns the bounds: the slider reports a drag's start through onBegin and
// each new pair of bounds through onChange, and is given the bounds back.
//
// The drag rules are the pure function step(), so that they can be checked without
// a widget: a press near a handle takes that handle (the upper one on a tie when the
// pointer is at or above the lower bound), a press inside the band takes the whole
// band, any other press makes the nearer bound jump to the pointer; a handle dragged
// past the other one carries on as the other one; the band keeps its width and stops
// at 0 and 100.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QColor>
#include <QWidget>

namespace brindmoor {

class BandSlider : public QWidget {
public:
    enum class Part { from, to, band };

    // The state of the drag under way: what it moves and, for a band drag, the
    // pointer value and both bounds when it began.
    struct Drag {
        std::optional<Part> part;
        double startValue = 0;
        double startFrom = 0;
        double startTo = 0;
    };

    struct Geometry {
        double width = 0;
        double thumb = 18;
        // The usable track length.
        double track() const { return width - thumb > 1 ? width - thumb : 1; }
        // The x of a percent value.
        double x(double value) const { return thumb / 2 + track() * value / 100; }
        // The percent value under an x: steps of 0.5, clamped to 0..100.
        double value(double x) const;
    };

    // What one change event of a drag asks of the caller.
    struct Outcome {
        bool begin = false;                               // call onBegin first
        std::optional<std::pair<double, double>> bounds;  // then onChange with these
    };

    // One change event of a drag that started at startX and is now at x, with the
    // bounds (from, to) as the caller holds them now.
    static Outcome step(Drag& drag, const Geometry& geometry, double from, double to, double startX, double x);
    // The bounds after an accessibility increment or decrement: only the upper bound
    // moves, by 0.5, never below the lower bound nor above 100.
    static std::pair<double, double> adjusted(double from, double to, bool increment);
    // "15" for a whole value, "2.5" otherwise.
    static std::string text(double value);
    // "0 to 15 percent".
    static std::string accessibleValue(double from, double to);

    static constexpr int sliderHeight = 22;

    explicit BandSlider(QWidget* parent = nullptr);

    void setBounds(double from, double to);
    void setColor(const QColor& color);
    void setThumb(double thumb);
    void onBegin(std::function<void()> callback) { onBegin_ = std::move(callback); }
    void onChange(std::function<void(double, double)> callback) { onChange_ = std::move(callback); }

    double from() const { return from_; }
    double to() const { return to_; }
    const Drag& drag() const { return drag_; }
    Geometry geometry() const { return {static_cast<double>(width()), thumb_}; }

    // The accessibility adjustment: onBegin, then onChange with adjusted().
    void increment() { adjust(true); }
    void decrement() { adjust(false); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void adjust(bool increment);
    void dragTo(double x);

    double from_ = 0;
    double to_ = 15;
    double thumb_ = 18;
    QColor color_;
    Drag drag_;
    double startX_ = 0;
    bool pressed_ = false;
    std::function<void()> onBegin_;
    std::function<void(double, double)> onChange_;
};

}  // namespace brindmoor
