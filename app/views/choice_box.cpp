#include "app/views/choice_box.hpp"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "app/theme/as_written.hpp"

namespace brindmoor {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Made when it shows, for the choice and the width of that moment.
    AsWritten::tipWhenShown(this, [this](const QScreen* screen) {
        return AsWritten::cutTextTip(currentText(), shownText() != currentText(), {}, screen);
    });
}

QString ChoiceBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return shownText(option);
}

QString ChoiceBox::shownText(const QStyleOptionComboBox& option) const {
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the text 1 px in from each side of the field.
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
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
