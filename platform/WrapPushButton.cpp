#include "WrapPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WrapPushButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect place = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(place, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                         caption, QPalette::ButtonText);
}
