#include "app/theme/sheet.hpp"

#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace brindmoor::Sheet {

namespace {

constexpr const char* centringName = "sheetCentring";

// Keeps the sheet centred over its window while it is shown.
class Centring final : public QObject {
public:
    Centring(QDialog* sheet, QWidget* window) : QObject(sheet), sheet_(sheet), window_(window) {
        setObjectName(centringName);
        window->installEventFilter(this);
        sheet->installEventFilter(this);
    }

    void centre() {
        if (!window_) return;
        const QRect over = window_->frameGeometry();
        const QSize size = sheet_->frameGeometry().size();
        sheet_->move(over.x() + (over.width() - size.width()) / 2, over.y() + (over.height() - size.height()) / 2);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        const bool windowMoved = watched == window_ && (type == QEvent::Move || type == QEvent::Resize);
        const bool sheetShown = watched == sheet_ && (type == QEvent::Show || type == QEvent::Resize);
        if ((windowMoved && sheet_->isVisible()) || sheetShown) centre();
        return false;
    }

private:
    QDialog* sheet_;
    QPointer<QWidget> window_;
};

}  // namespace

void open(QDialog* sheet) {
    QWidget* window = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr;
    sheet->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sheet->setWindowModality(Qt::WindowModal);
    if (window) {
        // A sheet opened again keeps its first centring.
        auto* centring = static_cast<Centring*>(sheet->findChild<QObject*>(centringName, Qt::FindDirectChildrenOnly));
        if (!centring) centring = new Centring(sheet, window);
        sheet->adjustSize();
        centring->centre();
    }
    sheet->open();
}

}  // namespace brindmoor::Sheet
