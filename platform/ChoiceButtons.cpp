#include "ChoiceButtons.h"

#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

void PaintChoice(QAbstractButton& button, const QStyleOptionButton& option,
                 QStyle::PrimitiveElement indicator, QStyle::SubElement indicatorRect,
                 QStyle::SubElement textRect) {
    QStylePainter painter(&button);
    QStyleOptionButton box = option;
    box.rect = button.style()->subElementRect(indicatorRect, &option, &button);
    painter.drawPrimitive(indicator, box);
    const QRect text = button.style()->subElementRect(textRect, &option, &button);
    constexpr int flags =
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    painter.drawItemText(text, flags, option.palette, button.isEnabled(), option.text,
                         QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.fontMetrics.boundingRect(text, flags, option.text).intersected(text);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

void WrappingRadioButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintChoice(*this, option, QStyle::PE_IndicatorRadioButton, QStyle::SE_RadioButtonIndicator,
                QStyle::SE_RadioButtonContents);
}

bool WrappingRadioButton::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    PaintChoice(*this, option, QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator,
                QStyle::SE_CheckBoxContents);
}

bool WrappingCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

QString PlainCaption(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void DestroyAnswerControls(std::vector<QRadioButton*>& radioButtons,
                           std::vector<QCheckBox*>& checkBoxes, QLineEdit*& answerEdit) {
    for (QRadioButton* button : radioButtons)
        delete button;
    radioButtons.clear();
    for (QCheckBox* box : checkBoxes)
        delete box;
    checkBoxes.clear();
    delete answerEdit;
    answerEdit = nullptr;
}
