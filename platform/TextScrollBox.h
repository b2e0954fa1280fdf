#pragma once

#include <QScrollArea>

class QLabel;

// Holds a label whose text wraps within the box's width; when the text runs
// past the box's end, the box scrolls so that all of it can be read.
class TextScrollBox : public QScrollArea {
public:
    // Takes `label` into the box and sets it to wrap plain text from the top.
    TextScrollBox(QLabel* label, QWidget* parent);
};
