#pragma once
// A segmented picker: a row of joined segments of which one is chosen. Every click
// on a segment is reported through chosen(), also a click on the segment that is
// already chosen, because some choices are written even when they do not change.

#include <vector>

#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace brindmoor {

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    int current() const { return current_; }
    // Shows a segment as chosen without reporting anything.
    void setCurrent(int index);
    int count() const { return static_cast<int>(segments_.size()); }
    QAbstractButton* segment(int index) const { return segments_[static_cast<size_t>(index)]; }

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QAbstractButton*> segments_;
    int current_ = 0;
};

}  // namespace brindmoor
