#pragma once
// A small popup panel shown beside a part of another widget (below it, or to its
// right). It closes on a click outside it or on Escape, and reports every closing
// through dismissed(). It deletes itself once closed, so owners hold it by QPointer.

#include <QFrame>
#include <QPointer>

namespace brindmoor {

class Popover : public QFrame {
    Q_OBJECT
public:
    enum class Edge { below, trailing };

    explicit Popover(QWidget* owner);

    // Takes the content; the popover sizes itself to it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows the popover next to `anchor` (in the coordinates of `anchorWidget`).
    void showBeside(QWidget* anchorWidget, const QRect& anchor, Edge edge);

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> content_;
};

}  // namespace brindmoor
