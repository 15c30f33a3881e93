#pragma once
// A small popup panel shown beside a part of another widget (below it, or to its
// right). It closes on a click outside it or on Escape, and reports every closing
// through dismissed(). It deletes itself once closed, so owners hold it by QPointer.
// While it is open it receives every press, also one outside it; its owner may take
// such a press (to move the popover, say) and the popover then stays open.

#include <functional>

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
    // Shows the popover next to `anchor` (in the coordinates of `anchorWidget`); moves
    // it there when it is shown already.
    void showBeside(QWidget* anchorWidget, const QRect& anchor, Edge edge);
    // Offered every press outside the popover first; true when the owner took it.
    void onPressOutside(std::function<bool(QMouseEvent*)> take) { pressOutside_ = std::move(take); }

signals:
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> content_;
    std::function<bool(QMouseEvent*)> pressOutside_;
};

}  // namespace brindmoor
