// Answer options whose captions wrap over further lines.

#include "platform/ChoiceButtons.h"

#include <QLineEdit>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int CaptionFlags =
    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
// Space kept above and below a caption too high for the usual row.
constexpr int CaptionMargin = 4;

int WrappedHeight(const QAbstractButton& button, QStyleOptionButton option,
                  QStyle::SubElement textRect, int width) {
    option.rect = QRect(0, 0, width, AnswerRowHeight);
    const QRect text = button.style()->subElementRect(textRect, &option, &button);
    const QRect room(text.left(), 0, text.width(), QWIDGETSIZE_MAX);
    return option.fontMetrics.boundingRect(room, CaptionFlags, option.text).height();
}

void PaintChoice(QAbstractButton& button, const QStyleOptionButton& option,
                 QStyle::PrimitiveElement indicator, QStyle::SubElement indicatorRect,
                 QStyle::SubElement textRect) {
    QStylePainter painter(&button);
    QStyleOptionButton box = option;
    box.rect = button.style()->subElementRect(indicatorRect, &option, &button);
    painter.drawPrimitive(indicator, box);
    const QRect text = button.style()->subElementRect(textRect, &option, &button);
    painter.drawItemText(text, CaptionFlags, option.palette, button.isEnabled(), option.text,
                         QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect =
            option.fontMetrics.boundingRect(text, CaptionFlags, option.text).intersected(text);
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

int WrappingRadioButton::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return WrappedHeight(*this, option, QStyle::SE_RadioButtonContents, width);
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

int WrappingCheckBox::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return WrappedHeight(*this, option, QStyle::SE_CheckBoxContents, width);
}

bool WrappingCheckBox::hitButton(const QPoint& position) const {
    return rect().contains(position);
}

int StackAnswerRows(const std::vector<QAbstractButton*>& onScreenOrder, int left, int top,
                    int width) {
    int bottom = top;
    for (QAbstractButton* button : onScreenOrder) {
        const int captionHeight = button->heightForWidth(width);
        const int height =
            captionHeight <= AnswerRowHeight ? AnswerRowHeight : captionHeight + 2 * CaptionMargin;
        button->setGeometry(left, bottom, width, height);
        bottom += height;
    }
    return bottom;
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
