// A push button whose caption wraps.

#include "platform/WrapPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

int WrapPushButton::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect.setWidth(width);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                                                    CaptionFlags, text());
    return option.rect.height() - room.height() + needed.height();
}

void WrapPushButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect place = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(place, CaptionFlags, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}
