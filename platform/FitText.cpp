#include "FitText.h"

#include <algorithm>

#include <QWidget>

void FitToCaption(QWidget& control) {
    const QSize needed = control.sizeHint();
    control.resize(std::max(control.width(), needed.width()),
                   std::max(control.height(), needed.height()));
}

void KeepRightOf(QWidget& widget, const QWidget& left, int gap) {
    widget.move(std::max(widget.x(), left.geometry().right() + 1 + gap), widget.y());
}

void KeepBelow(QWidget& widget, const QWidget& above, int gap) {
    widget.move(widget.x(), std::max(widget.y(), above.geometry().bottom() + 1 + gap));
}
