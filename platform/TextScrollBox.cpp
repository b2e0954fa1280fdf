// A wrapped text that scrolls when it runs past its box.

#include "platform/TextScrollBox.h"

#include <QLabel>

TextScrollBox::TextScrollBox(QLabel* label, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label);
}
