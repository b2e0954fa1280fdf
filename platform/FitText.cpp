// Controls that grow to their captions at the desktop's fonts.

#include "platform/FitText.h"

#include <algorithm>

#include <QComboBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QWidget>

namespace {

void GrowTo(QWidget& control, QSize needed) {
    control.resize(std::max(control.width(), needed.width()),
                   std::max(control.height(), needed.height()));
}

} // namespace

QRect CaptionRoom(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

// The caption's own width and one line; the style's preferred button size is
// more than that.
QSize CaptionNeeds(const QPushButton& button) {
    const QRect room = CaptionRoom(button);
    const QFontMetrics metrics = button.fontMetrics();
    return {button.width() + metrics.horizontalAdvance(button.text()) - room.width(),
            button.height() + metrics.height() - room.height()};
}

void FitToCaption(QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        GrowTo(control, CaptionNeeds(*button));
    else if (qobject_cast<const QComboBox*>(&control))
        GrowTo(control, {control.sizeHint().width(), control.fontMetrics().height() + 4});
    else
        GrowTo(control, control.sizeHint());
}

void KeepRightOf(QWidget& widget, const QWidget& left, int gap) {
    widget.move(std::max(widget.x(), left.geometry().right() + 1 + gap), widget.y());
}

void KeepBelow(QWidget& widget, const QWidget& above, int gap) {
    widget.move(widget.x(), std::max(widget.y(), above.geometry().bottom() + 1 + gap));
}
