#pragma once
// The frame of every panel: a 14 px inner margin, a rounded fill in Theme::panel and
// a thin border. Panels derive from it and lay out their content inside its margins
// (their layouts add none of their own).

#include <QWidget>

namespace brindmoor {

class PanelBackground : public QWidget {
public:
    static constexpr int margin = 14;
    static constexpr double radius = 10;

    explicit PanelBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brindmoor
