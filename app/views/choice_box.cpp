#include "app/views/choice_box.hpp"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "app/theme/as_written.hpp"

namespace brindmoor {

namespace {

// The role of a choice's text as written, when it is not shown so.
constexpr int writtenRole = Qt::UserRole + 1;

}  // namespace

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Made when it shows, for the choice and the width of that moment.
    AsWritten::tipWhenShown(this, [this](const QScreen* screen) {
        const int current = currentIndex();
        return AsWritten::cutTextTip(writtenText(current), !shownWhole(current, shownText()), {}, screen);
    });
    // And in the open list, for the choice under the pointer.
    view()->viewport()->installEventFilter(this);
}

bool ChoiceBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view()->viewport() || event->type() != QEvent::ToolTip)
        return QComboBox::eventFilter(watched, event);
    const QPoint at = static_cast<QHelpEvent*>(event)->pos();
    AsWritten::showTip(view()->viewport(), event, [&](const QScreen* screen) { return listTip(at, screen); });
    return true;
}

void ChoiceBox::addChoice(const QString& text, const QVariant& value) {
    const QString shown = AsWritten::drawable(AsWritten::oneLine(text));
    addItem(shown, value);
    if (shown != text) setItemData(count() - 1, text, writtenRole);
}

QString ChoiceBox::writtenText(int index) const {
    const QVariant written = itemData(index, writtenRole);
    return written.isValid() ? written.toString() : itemText(index);
}

bool ChoiceBox::shownWhole(int index, const QString& shown) const {
    // A U+009C drawn as the box it shows as is shown as written; a tab or line break
    // shown as a blank is not.
    return shown == itemText(index) && AsWritten::oneLine(writtenText(index)) == writtenText(index);
}

QString ChoiceBox::listTip(QPoint at, const QScreen* screen) const {
    const QModelIndex index = view()->indexAt(at);
    if (!index.isValid()) return {};
    const QString shown = itemText(index.row()), written = writtenText(index.row());
    // The list is as wide as the box would be for its widest choice, within the screen:
    // a choice that needs more is cut (one within a few pixels of that may still show
    // whole, and then repeats itself on hover).
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(shown), fontMetrics().height());
    const int needs = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
    return AsWritten::cutTextTip(written, !shownWhole(index.row(), shown) || needs > view()->window()->width(), {},
                                 screen);
}

QString ChoiceBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return shownText(option);
}

QString ChoiceBox::shownText(const QStyleOptionComboBox& option) const {
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the text 1 px in from each side of the field.
    return AsWritten::elided(option.currentText, font(), field.width() - 2);
}

void ChoiceBox::paintEvent(QPaintEvent*) {
    // As QComboBox draws itself, with the text cut to the box.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText(option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace brindmoor
