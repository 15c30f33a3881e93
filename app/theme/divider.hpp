#pragma once
// A thin horizontal line in the border colour between groups of controls.

#include <QWidget>

namespace brindmoor {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brindmoor
