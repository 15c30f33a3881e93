#pragma once
// A layout that sets its children side by side at their ideal sizes and starts a new
// row when the next child would not fit: the action buttons of a node, whose number
// and widths vary. `spacing` is both the gap between neighbours and between rows;
// rows sit at the left, children at the top of their row, and each row is as high as
// its tallest child. Its height follows its width.

#include <limits>
#include <vector>

#include <QLayout>
#include <QPointF>
#include <QSizeF>

namespace brindmoor {

class FlowRow : public QLayout {
public:
    // Where each child goes (its top-left corner, from the layout's top-left) and the
    // size of all the rows together.
    struct Placement {
        std::vector<QPointF> origins;
        QSizeF size;
    };
    // The wrapping of children of the given sizes into rows of at most `width`
    // (infinity: one row). A child that ends exactly at the width stays in its row;
    // the first child of a row never wraps, so a child wider than the width has a row
    // of its own at full size and the reported width exceeds `width`.
    static Placement wrap(const std::vector<QSizeF>& sizes, double width, double spacing);

    explicit FlowRow(double spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> childSizes() const;

    std::vector<QLayoutItem*> items_;
    double spacing_;
};

}  // namespace brindmoor
